// The DVR remote configuration view against fully configured DVR simulators
// (every item behind the 58 blocks) in this process, over loopback, through
// the real device-tree manager, Sorvane and the DVR library:
//  1. the device list's double-click (WM_RCFG_OPEN_DEVICE) until the menu
//     for the device is shown: the session entered and the 58 blocks read
//     twice (goal under 1 s). Two simulators are opened in turn, so each
//     open also ends the other's session. Reference, same run: the 116 reads
//     alone, straight through the tree with a session open;
//  2. a page switch between Date Time and DDNS from the cache, LoadFromCache
//     included, until the page is shown (goal under 50 ms). Reference: the
//     page's LoadFromCache alone.
// Usage: bench_rcfg [opens, default 20] [switches, default 200].
// Runs offscreen when there is no display.
#include <QApplication>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>
#include <vector>

#include "BenchUiApp.h"
#include "DvrSimConfigFixture.h"
#include "DvrSimDevice.h"
#include "DvrSimServer.h"
#include "TempDir.h"
#include "db/SqliteDatabase.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "orvo/rcfg/frame/CDeviceTreeConfigCalls.h"
#include "orvo/rcfg/frame/CRemoteConfigTitle.h"
#include "orvo/rcfg/frame/DvrConfigCache.h"
#include "orvo/rcfg/frame/RemoteConfigMessages.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApi.h"
#include "sorvane/Sorvane.h"

namespace {

using Clock = std::chrono::steady_clock;

double Ms(Clock::duration d) {
    return std::chrono::duration<double, std::milli>(d).count();
}

void Settle() {
    for (int i = 0; i < 3; ++i) {
        QApplication::processEvents();
        platform::ui::ProcessPendingMessages();
    }
}

/** A simulated DVR of model 108 holding its whole configuration. */
struct FullDvr {
    FullDvr() {
        dvrsim::SimDeviceCounts counts;
        device.SetCredentials("admin", "secret");
        device.SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, 108));
        dvrsim::LoadFullConfiguration(store, counts);
        device.SetConfigStore(&store);
    }
    dvrsim::DvrSimConfigStore store;
    dvrsim::DvrSimDevice device;
    dvrsim::DvrSimServer server{&device};
};

void Row(const char* what, std::vector<double> v) {
    std::sort(v.begin(), v.end());
    if (v.empty())
        return;
    std::printf("| %s | %zu | %.2f | %.2f | %.2f |\n", what, v.size(), v[v.size() / 2],
                v[std::min(v.size() - 1, v.size() * 95 / 100)], v.back());
}

} // namespace

int main(int argc, char** argv) {
    const int opens = argc > 1 ? std::atoi(argv[1]) : 20;
    const int switches = argc > 2 ? std::atoi(argv[2]) : 200;
    bench::UiApp("rcfg_bench");
    testing_support::ProgramFolderScope home;
    std::filesystem::current_path(home.path());
    CurrentUserRecord user;
    std::snprintf(user.userName, sizeof(user.userName), "admin");
    user.User_Level = USER_LEVEL_ADMINISTRATOR;
    user.User_Right = ALL_USER_RIGHTS;
    CurrentUser::Instance()->SetRecord(user);
    int boxes = 0;
    platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
        if (r.kind == platform::ui::ModalRequest::Kind::PopupMenu)
            return 0;
        ++boxes; // nothing is to be asked here: counted, answered OK
        return IDOK;
    });

    if (SORVANE::SORVANE_Init() != 1)
        return 1;
    FullDvr a, b;
    if (!a.server.Start() || !b.server.Start()) {
        std::fprintf(stderr, "the simulators did not start\n");
        return 1;
    }
    CDeviceTreeManager manager(home.path() / "rgn_dev.bin");
    manager.LoadTree();
    const uint32_t region = manager.AddRegion(0, "site");
    const uint32_t nodes[2] = {
        manager.AddDevice(region, "dvr A", "127.0.0.1", a.server.Port(), "admin", "secret", 4, 0),
        manager.AddDevice(region, "dvr B", "127.0.0.1", b.server.Port(), "admin", "secret", 4, 0)};
    manager.StartReconnectThread();
    const auto deadline = Clock::now() + std::chrono::seconds(20);
    while (!(manager.HasSession(nodes[0]) && manager.HasSession(nodes[1])))
        if (Clock::now() > deadline) {
            std::fprintf(stderr, "the simulators did not log in\n");
            return 1;
        }
    CDeviceTreeConfigCalls calls(&manager);
    CWnd host;
    host.CreateEx(0, nullptr, "bench", WS_POPUP | WS_VISIBLE, CRect(0, 0, 1100, 720), nullptr, 0);
    std::vector<double> open, reads, toDateTime, toDdns, loadDateTime, loadDdns;
    size_t cached = 0;
    {
        CRemoteConfigTitle frame(&host, &calls);
        frame.Create(CRemoteConfigTitle::IDD, &host);
        frame.SetWindowPos(nullptr, 0, 0, 1100, 700, SWP_NOZORDER);
        frame.LayoutPanels(CSize(0, 0));
        frame.ShowWindow(SW_SHOW);
        Settle();

        // 1. Double-click to menu, the two devices in turn.
        std::vector<uint8_t> reply(0x80000);
        for (int i = 0; i < opens; ++i) {
            const uint32_t node = nodes[i % 2];
            frame.Menu().ShowWindow(SW_HIDE);
            const auto start = Clock::now();
            manager.SetConfigDeviceId(node);
            frame.SendMessage(WM_RCFG_OPEN_DEVICE, 0, 0);
            Settle();
            if (!frame.Menu().IsWindowVisible())
                std::fprintf(stderr, "open %d did not show the menu\n", i);
            open.push_back(Ms(Clock::now() - start));
            cached = frame.Cache().CurrentCount();
            // The reference: the same 116 reads, the session still open.
            const auto readStart = Clock::now();
            for (uint32_t id : DvrConfigLoadList)
                for (int32_t factory : {0, 1})
                    manager.GetDVRConfig(node, id, -1, reply.data(),
                                         static_cast<uint32_t>(reply.size()), factory);
            reads.push_back(Ms(Clock::now() - readStart));
        }

        // 2. Date Time <-> DDNS from the cache.
        frame.ShowDateTimePage();
        Settle();
        for (int i = 0; i < switches; ++i) {
            auto start = Clock::now();
            frame.ShowDdnsPage();
            Settle();
            if (!frame.m_ddnsPage.IsWindowVisible())
                std::fprintf(stderr, "switch %d did not show DDNS\n", i);
            toDdns.push_back(Ms(Clock::now() - start));
            start = Clock::now();
            frame.ShowDateTimePage();
            Settle();
            toDateTime.push_back(Ms(Clock::now() - start));
            start = Clock::now();
            frame.m_ddnsPage.LoadFromCache();
            loadDdns.push_back(Ms(Clock::now() - start));
            start = Clock::now();
            frame.m_dateTimePage.LoadFromCache();
            loadDateTime.push_back(Ms(Clock::now() - start));
        }
        frame.ShowWindow(SW_HIDE); // ends the session
        Settle();
    }
    host.DestroyWindow();
    std::printf("Blocks cached per open: %zu; boxes shown: %d\n\n", cached, boxes);
    std::printf("| figure (ms) | runs | median | p95 | max |\n|---|---|---|---|---|\n");
    Row("double-click -> menu shown (session entered, 58 blocks read twice)", open);
    Row("reference: the 116 reads alone through the tree", reads);
    Row("page switch Date Time -> DDNS (LoadFromCache included)", toDdns);
    Row("page switch DDNS -> Date Time (LoadFromCache included)", toDateTime);
    Row("reference: DDNS LoadFromCache alone", loadDdns);
    Row("reference: Date Time LoadFromCache alone", loadDateTime);
    manager.StopReconnectThread();
    manager.UnloadTree();
    a.server.Stop();
    b.server.Stop();
    SORVANE::SORVANE_Cleanup();
    platform::ui::SetModalHook({});
    orvo::engine::ShutdownOperationLog();
    platform::db::CloseSharedDatabases();
    return 0;
}
