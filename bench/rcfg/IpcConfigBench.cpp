// The camera side of the remote configuration view against the fully
// configured camera simulator (a PTZ dome, model 0xA21) in this process, the
// frame as the program runs it (the device tree, Sorvane and the camera
// library over loopback):
//  1. opening the camera as a double-click does, until the camera menu is
//     shown: the model read, the 27 reads with the progress dialog, the menu
//     laid out (goal under 1 s); the reference, measured in the same run, is
//     the same camera reads made through the device tree alone (no frame, no
//     dialog, no copies);
//  2. a switch between the Time page and the Record page, each handed its copy
//     and shown (goal under 50 ms); the reference is hiding one page and
//     showing the other alone, without the show routine.
// Usage: bench_ipc_rcfg [opens, default 30] [switches, default 400]
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <vector>

#include "BenchUiApp.h"
#include "CIpcSimulator.h"
#include "IpcSimConfiguration.h"
#include "TempDir.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "orvo/rcfg/frame/CDeviceTreeConfigCalls.h"
#include "orvo/rcfg/frame/CRemoteConfigTitle.h"
#include "orvo/rcfg/frame/RemoteConfigMessages.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApi.h"
#include "sorvane/Sorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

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
    }
    return true;
}

const platform::ui::DialogRegistrar kHost(platform::ui::templates::Dialog(9330, 740, 470,
                                                                          WS_POPUP | WS_CAPTION,
                                                                          "Remote Config", {}));
class CHost : public CDialog {
public:
    CHost() : CDialog(9330, nullptr) {}
};

/** The camera reads of an opening, through the device tree alone. */
void ReadLikeAnOpening(CDeviceTreeManager& tree, uint32_t cam) {
    static const std::pair<uint32_t, uint32_t> kReads[] = {
        {0xB00E, 20},  {0xB024, 20}, {0xB09A, 20},  {0xB005, 96},  {0xB061, 44},  {0xB015, 16},
        {0xB00A, 228}, {0xB011, 64}, {0xB025, 96},  {0xB014, 136}, {0xB06A, 524}, {0xB018, 620},
        {0xB01C, 248}, {0xB026, 12}, {0xB00C, 408}, {0xB007, 272}, {0xB019, 388}, {0xB02B, 228},
        {0xB308, 12},  {0xB401, 24}, {0xB501, 12},  {0xB404, 8},   {0xB060, 268}};
    const int32_t login = tree.GetLoginId(cam);
    uint8_t buffer[1248];
    kv_net_getParam(login, 0xB090, buffer, 76);
    for (const auto& [id, size] : kReads)
        tree.GetDVRConfig(cam, id, -1, buffer, size, 0);
    kv_time_info_t clock;
    tree.GetSystemTime(cam, &clock);
    kv_system_status_t state;
    kv_net_getSystemStatus(login, &state);
    kv_version_info_t version;
    kv_net_getVersionInfo(login, &version);
    static _msg_user_info_t users[1024];
    kv_net_queryUserInfo(login, users, 1024);
}

} // namespace

int main(int argc, char** argv) {
    const int opens = argc > 1 ? std::atoi(argv[1]) : 30;
    const int switches = argc > 2 ? std::atoi(argv[2]) : 400;
    bench::UiApp("bench_ipc_rcfg");
    testing_support::ProgramFolderScope home;
    std::filesystem::current_path(home.path());
    CurrentUserRecord user;
    std::snprintf(user.userName, sizeof user.userName, "admin");
    user.User_Level = USER_LEVEL_ADMINISTRATOR;
    user.User_Right = ALL_USER_RIGHTS;
    CurrentUser::Instance()->SetRecord(user);
    int boxes = 0;
    platform::ui::SetModalHook([&](platform::ui::ModalRequest&) -> std::optional<int> {
        ++boxes;
        return IDOK;
    });

    ipcsim::CIpcSimulator camera;
    ipcsim::LoadCameraConfiguration(camera, ipcsim::kDomeModel);
    if (!camera.Start() || SORVANE::SORVANE_Init() != 1) {
        std::fprintf(stderr, "the simulator did not start\n");
        return 1;
    }
    testing_support::TempDir dir;
    CDeviceTreeManager tree(dir.path() / "rgn_dev.bin");
    tree.LoadTree();
    const uint32_t region = tree.AddRegion(0, "site");
    const uint32_t cam =
        tree.AddDevice(region, "camera", "127.0.0.1", camera.Port(), "admin", "secret", 1, 1);
    tree.StartReconnectThread();
    if (!WaitUntil([&] { return tree.HasSession(cam); })) {
        std::fprintf(stderr, "the camera did not log in\n");
        return 1;
    }
    CDeviceTreeConfigCalls calls(&tree);

    std::vector<double> open, openReference, pageSwitch, switchReference;
    {
        CHost host;
        host.Create(9330, nullptr);
        host.SetWindowPos(nullptr, 0, 0, 1110, 764, SWP_NOZORDER);
        host.ShowWindow(SW_SHOW);
        CRemoteConfigTitle frame(&host, &calls);
        frame.Create(CRemoteConfigTitle::IDD, &host);
        frame.SetWindowPos(nullptr, 0, 0, 1100, 740, SWP_NOZORDER);
        frame.LayoutPanels(CSize(0, 0));
        frame.ShowWindow(SW_SHOW);
        platform::ui::ProcessPendingMessages();

        // 1. Opening, then the same reads through the tree alone, in turns.
        for (int i = 0; i < opens; ++i) {
            tree.SetConfigDeviceId(cam);
            const auto t0 = Clock::now();
            frame.SendMessage(WM_RCFG_OPEN_DEVICE, 0, 0);
            const auto t1 = Clock::now();
            if (!frame.IpcMenu().IsWindowVisible()) {
                std::fprintf(stderr, "opening %d did not show the menu\n", i);
                return 1;
            }
            open.push_back(Ms(t1 - t0));
            const auto r0 = Clock::now();
            ReadLikeAnOpening(tree, cam);
            openReference.push_back(Ms(Clock::now() - r0));
            platform::ui::ProcessPendingMessages();
        }

        // 2. Time <-> Record from the copies, then the bare hide and show.
        frame.ShowIpcTimePage();
        frame.ShowIpcRecordPage();
        for (int i = 0; i < switches; ++i) {
            const auto t0 = Clock::now();
            if (i % 2)
                frame.ShowIpcRecordPage();
            else
                frame.ShowIpcTimePage();
            platform::ui::ProcessPendingMessages();
            pageSwitch.push_back(Ms(Clock::now() - t0));
        }
        for (int i = 0; i < switches; ++i) {
            CWnd& from = i % 2 ? static_cast<CWnd&>(frame.m_ipcTimePage) : frame.m_ipcRecordPage;
            CWnd& to = i % 2 ? static_cast<CWnd&>(frame.m_ipcRecordPage) : frame.m_ipcTimePage;
            const auto t0 = Clock::now();
            from.ShowWindow(SW_HIDE);
            to.ShowWindow(SW_SHOW);
            platform::ui::ProcessPendingMessages();
            switchReference.push_back(Ms(Clock::now() - t0));
        }
        frame.DestroyWindow();
        host.DestroyWindow();
    }
    tree.StopReconnectThread();
    tree.UnloadTree();
    camera.Stop();
    SORVANE::SORVANE_Cleanup();
    platform::ui::SetModalHook({});
    orvo::engine::ShutdownOperationLog();

    std::printf("| figure (ms) | runs | median | p95 | max |\n|---|---|---|---|---|\n");
    Row("double-click -> camera menu shown (goal < 1000)", open);
    Row("reference: the same camera reads through the tree alone", openReference);
    Row("page switch Time <-> Record from the copies (goal < 50)", pageSwitch);
    Row("reference: hide one page, show the other", switchReference);
    if (boxes != 0)
        std::fprintf(stderr, "%d boxes were shown\n", boxes);
    return boxes == 0 ? 0 : 1;
}
