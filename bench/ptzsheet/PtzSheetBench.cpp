// The PTZ side sheet's speed against the simulators in this process, the
// sheet as the program runs it (the PTZ worker on mailbox 6, the bus poll of
// SendAndWait, the tree, Sorvane and the device libraries):
//  1. a key press on the PTZ page until the device has the movement command,
//     and the release until it has the stop command (goal under 60 ms each),
//     for a DVR and a dome camera; the reference, measured in the same run,
//     is the tree's own PTZControl call from the GUI thread (no page, no bus);
//  2. the preset page's load of 256 DVR presets, from the tab's click until
//     its list shows the 256 rows; the reference is the device read alone.
// Usage: bench_ptzsheet [presses, default 200] [loads, default 50]
#include <QApplication>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "BenchUiApp.h"
#include "CIpcSimulator.h"
#include "DvrSimConfigFixture.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "TempDir.h"
#include "db/SqliteDatabase.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "orvo/mainwnd/CSettingSheet.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/MainWindowData.h"
#include "orvo/ptzsheet/PtzSheetEngine.h"
#include "os/ByteIo.h"
#include "platform/ui/WinApi.h"

#include <fennick/Fennick.h>

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

/** When the device received its n-th PTZ command (set on the simulator's thread). */
class Arrivals {
public:
    void Mark() {
        std::lock_guard<std::mutex> lock(m_lock);
        m_times.push_back(Clock::now());
    }
    /** Waits (letting the GUI run) for arrival n; false after 5 s. */
    bool WaitFor(size_t n, Clock::time_point* at) {
        const auto end = Clock::now() + std::chrono::seconds(5);
        for (;;) {
            {
                std::lock_guard<std::mutex> lock(m_lock);
                if (m_times.size() > n) {
                    *at = m_times[n];
                    return true;
                }
            }
            if (Clock::now() > end)
                return false;
            platform::ui::ProcessPendingMessages();
            QApplication::processEvents();
        }
    }
    size_t Count() {
        std::lock_guard<std::mutex> lock(m_lock);
        return m_times.size();
    }

private:
    std::mutex m_lock;
    std::vector<Clock::time_point> m_times;
};

struct Stats {
    double median = 0, p95 = 0, max = 0;
};
Stats Summary(std::vector<double> v) {
    Stats s;
    if (v.empty())
        return s;
    std::sort(v.begin(), v.end());
    s.median = v[v.size() / 2];
    s.p95 = v[std::min(v.size() - 1, v.size() * 95 / 100)];
    s.max = v.back();
    return s;
}
void Row(const char* what, const std::vector<double>& v) {
    const Stats s = Summary(v);
    std::printf("| %s | %zu | %.2f | %.2f | %.2f |\n", what, v.size(), s.median, s.p95, s.max);
}

bool WaitUntil(const std::function<bool()>& pred, int seconds = 20) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!pred()) {
        if (Clock::now() > end)
            return false;
        platform::ui::ProcessPendingMessages();
        QApplication::processEvents();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

void Select(CSettingSheet& sheet, int window, uint32_t device, uint32_t channel) {
    LAYOUT_UnbindPort(static_cast<uint16_t>(window));
    if (LAYOUT_BindPortVideoStream(static_cast<uint16_t>(window), static_cast<int32_t>(device),
                                   static_cast<int16_t>(channel), 1) != LAYOUT_BIND_OK)
        std::fprintf(stderr, "window %d did not take the stream\n", window);
    CSelectedWindow::Instance().SetIndex(window);
    sheet.SendMessage(WM_SETTING_SHEET_REFRESH, 0, 0);
    platform::ui::ProcessPendingMessages();
}

/** 256 presets in use, named, as the DVR keeps them (item 0xF800 + channel). */
dvrsim::Bytes FullPresetItem() {
    dvrsim::Bytes data(256 * 40, 0);
    for (uint16_t n = 0; n < 256; ++n) {
        uint8_t* e = data.data() + 40 * n;
        platform::os::PutU16(e, n);
        platform::os::PutU16(e + 2, 1);
        std::snprintf(reinterpret_cast<char*>(e + 4), 36, "Preset %u", n + 1u);
    }
    return data;
}

/** Key presses and releases on the page for one device; the device's arrivals. */
void PressRuns(CSettingSheet& sheet, Arrivals& device, int presses, std::vector<double>* press,
               std::vector<double>* release) {
    CWnd* up = sheet.PtzPage().GetDlgItem(1028);
    for (int i = 0; i < presses; ++i) {
        Clock::time_point at;
        size_t n = device.Count();
        const auto down = Clock::now();
        up->SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        if (!device.WaitFor(n, &at))
            std::fprintf(stderr, "press %d did not reach the device\n", i);
        press->push_back(Ms(at - down));
        n = device.Count();
        const auto upAt = Clock::now();
        up->SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        if (!device.WaitFor(n, &at))
            std::fprintf(stderr, "release %d did not reach the device\n", i);
        release->push_back(Ms(at - upAt));
    }
}

} // namespace

int main(int argc, char** argv) {
    const int presses = argc > 1 ? std::atoi(argv[1]) : 200;
    const int loads = argc > 2 ? std::atoi(argv[2]) : 50;
    bench::UiApp("bench_ptzsheet");
    testing_support::ProgramFolderScope home;
    std::filesystem::current_path(home.path());
    CurrentUserRecord user;
    std::snprintf(user.userName, sizeof user.userName, "operator");
    user.User_Level = USER_LEVEL_ADMINISTRATOR;
    user.User_Right = ALL_USER_RIGHTS;
    CurrentUser::Instance()->SetRecord(user);

    Arrivals dvrArrivals, cameraArrivals;
    dvrsim::SimDeviceCounts counts;
    dvrsim::DvrSimConfigStore store;
    dvrsim::LoadFullConfiguration(store, counts);
    for (uint16_t ch = 0; ch < 2; ++ch)
        store.SetItem(static_cast<uint16_t>(0xF800 + ch), 256, FullPresetItem());
    dvrsim::DvrSimLiveDevice dvrDevice;
    dvrDevice.SetCredentials("admin", "secret");
    dvrDevice.SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, 0));
    dvrDevice.SetConfigStore(&store);
    dvrDevice.SetRequestHook(
        [&](dvrsim::DvrSimServer& server, int peer, const dvrsim::SimRequest& r) {
            if (r.code == 0x1702)
                dvrArrivals.Mark();
            return dvrDevice.Ptz().OnRequest(server, peer, r);
        });
    dvrsim::DvrSimServer dvrServer{&dvrDevice};
    ipcsim::CIpcSimulator camera;
    camera.SetModelCode(0xA20);
    if (!dvrServer.Start() || !camera.Start()) {
        std::fprintf(stderr, "the simulators did not start\n");
        return 1;
    }
    // The camera's commands, marked by a thread that waits on the simulator.
    std::atomic<bool> watching{true};
    std::thread cameraWatch([&] {
        size_t seen = 0;
        while (watching.load())
            if (camera.WaitForCount(0xA007, seen + 1, 100)) {
                ++seen;
                cameraArrivals.Mark();
            }
    });

    ptzsheet_support::PtzSheetEngine engine;
    if (!engine.Start(dvrServer.Port(), camera.Port())) {
        std::fprintf(stderr, "the engine did not start\n");
        return 1;
    }
    LAYOUT_Init(kVideoWindowCount);
    if (!WaitUntil([&] { return engine.LoggedIn(); }) || !engine.ReadChannels()) {
        std::fprintf(stderr, "the devices did not log in\n");
        return 1;
    }
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    const uint32_t dvr = engine.dvr, cam = engine.cam, camChannel = engine.camChannel;
    const uint32_t dvrChannels[2] = {engine.dvrChannel[0], engine.dvrChannel[1]};

    std::vector<double> dvrPress, dvrRelease, camPress, camRelease, dvrDirect, camDirect;
    std::vector<double> load, read;
    {
        CSettingSheet sheet;
        sheet.Create(CSettingSheet::IDD, nullptr);
        sheet.MoveWindow(0, 0, 228, 320);
        sheet.LayoutPages(0, 0);
        sheet.ShowWindow(SW_SHOW);
        platform::ui::ProcessPendingMessages();

        // 1. Presses and releases through the page, then the tree's own call.
        Select(sheet, 0, dvr, dvrChannels[0]);
        PressRuns(sheet, dvrArrivals, presses, &dvrPress, &dvrRelease);
        Select(sheet, 1, cam, camChannel);
        PressRuns(sheet, cameraArrivals, presses, &camPress, &camRelease);
        for (int i = 0; i < presses; ++i) {
            for (auto [device, channel, arrivals, out] :
                 {std::tuple{dvr, dvrChannels[0], &dvrArrivals, &dvrDirect},
                  std::tuple{cam, camChannel, &cameraArrivals, &camDirect}}) {
                Clock::time_point at;
                const size_t n = arrivals->Count();
                const auto start = Clock::now();
                tree->PTZControl(device, static_cast<int32_t>(channel), 0xC001, 0, 5);
                if (arrivals->WaitFor(n, &at))
                    out->push_back(Ms(at - start));
                tree->PTZControl(device, static_cast<int32_t>(channel), 0xC002, 0, 5);
                arrivals->WaitFor(n + 1, &at);
            }
        }

        // 2. The preset page's load, alternating between two channels of 256
        // presets (a stream is shown in one window at most: windows 0 and 1).
        for (int i = 0; i < loads; ++i) {
            const uint32_t channel = dvrChannels[i % 2];
            Select(sheet, i % 2, dvr, channel);
            const auto start = Clock::now();
            sheet.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SHEET_TAB_PRESET, BN_CLICKED), 0);
            const bool shown = WaitUntil([&] {
                return sheet.PresetPage().CurrentStream() == SheetStream{dvr, channel} &&
                       sheet.PresetPage().List().GetItemCount() == 256;
            });
            if (!shown)
                std::fprintf(stderr, "load %d did not show 256 rows\n", i);
            load.push_back(Ms(Clock::now() - start));
            sheet.SendMessage(WM_SETTING_SHEET_SHOW_PTZ, 0, 0);
            std::vector<uint8_t> block(10256);
            const auto readStart = Clock::now();
            tree->GetDVRConfig(dvr, 0xD02, static_cast<int32_t>(channel), block.data(),
                               static_cast<uint32_t>(block.size()), 0);
            read.push_back(Ms(Clock::now() - readStart));
        }
        sheet.DestroyWindow();
    }

    std::printf("| figure (ms) | runs | median | p95 | max |\n|---|---|---|---|---|\n");
    Row("DVR: press on the page -> device has the movement command", dvrPress);
    Row("DVR: release on the page -> device has the stop command", dvrRelease);
    Row("DVR reference: tree PTZControl call -> device has it", dvrDirect);
    Row("dome camera: press on the page -> device has the movement command", camPress);
    Row("dome camera: release on the page -> device has the stop command", camRelease);
    Row("dome camera reference: tree PTZControl call -> device has it", camDirect);
    Row("preset page: tab click -> 256 rows listed", load);
    Row("preset page reference: the device read of item 0xD02 alone", read);

    watching = false;
    cameraWatch.join();
    engine.Stop();
    LAYOUT_Cleanup();
    camera.Stop();
    dvrServer.Stop();
    orvo::engine::ShutdownOperationLog();
    platform::db::CloseSharedDatabases();
    return 0;
}
