// The live view's side panel, as the program runs it (the main window, its
// sheet and pages on the GUI thread, the live worker on mailbox 7 and the bus
// poll of the send-and-wait, the device tree with its reconnect thread, the
// device library, the decoder and the layout), against the DVR simulator and
// a silent device in the same process:
//  1. the tree builds with 256 devices of 16 channels in one area (4,353
//     items) and 256 groups of 16 channels (4,352 items): a page's first build and its
//     RefreshTree (goal under 100 ms); the references, measured in the same
//     run, are a bare tree control filled with the same items and the device
//     tree reads alone;
//  2. one tick of the 2-s status poll with those 256 devices online (goal
//     under 5 ms), also while the reconnect thread waits in a login to a
//     device that accepts the connection and never answers; the reference is
//     the 256 status reads alone;
//  3. a 64-channel device (in place of four: the tree holds 4,096 channels) dropped on window 0 of
//  the 8 x 8 split until all 64
//     windows show the simulator's red pictures; the reference is the same 64
//     opens sent to the live worker without the page.
// Usage: bench_sidepanel [refreshes, default 20] [ticks, default 200] [drops, default 3]
#include <QApplication>
#include <QImage>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BenchUiApp.h"
#include "DvrSimConfigFixture.h"
#include "DvrSimLiveDevice.h"
#include "DvrSimServer.h"
#include "TempDir.h"
#include "db/SqliteDatabase.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/DeviceLoginSdk.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/RedClip.h"
#include "orvo/mainwnd/SidePanelBus.h"
#include "orvo/mainwnd/VideoWidget.h"
#include "platform/ui/DialogTemplate.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/WinApi.h"

#include <brenlow/Brenlow.h>
#include <fennick/Fennick.h>
#include <sorvane/Sorvane.h>

namespace {

using Clock = std::chrono::steady_clock;
using platform::ui::ProcessPendingMessages;

constexpr int kDevices = 256;
constexpr int kChannels = 16;
constexpr int kDropChannels = 64;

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

void Settle() {
    QApplication::processEvents();
    ProcessPendingMessages();
}

bool WaitUntil(const std::function<bool()>& pred, int seconds = 30) {
    const auto end = Clock::now() + std::chrono::seconds(seconds);
    while (!pred()) {
        if (Clock::now() > end)
            return false;
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return true;
}

/** The device library's logins, counting those to the silent device in flight. */
class WatchedLoginSdk final : public DeviceLoginSdk {
public:
    explicit WatchedLoginSdk(uint16_t silentPort) : m_silentPort(silentPort) {}
    int32_t SetConnectTime(uint32_t timeoutMs, uint32_t tries) override {
        return Real().SetConnectTime(timeoutMs, tries);
    }
    int32_t CreateDeviceHandle(int32_t kind) override { return Real().CreateDeviceHandle(kind); }
    int32_t Login(int32_t handle, const char* address, uint16_t port, const char* user,
                  const char* password, _sorvane_deviceinfo* info) override {
        const bool silent = port == m_silentPort;
        if (silent)
            inFlight = true;
        const int32_t id = Real().Login(handle, address, port, user, password, info);
        ++(id > 0 ? accepted : refused);
        if (silent) {
            inFlight = false;
            ++silentLogins;
        }
        return id;
    }
    int32_t Logout(int32_t handle, int32_t loginId) override {
        return Real().Logout(handle, loginId);
    }
    int32_t DestroyDeviceHandle(int32_t handle) override {
        return Real().DestroyDeviceHandle(handle);
    }
    std::atomic<bool> inFlight{false};
    std::atomic<int> silentLogins{0};
    std::atomic<int> accepted{0}, refused{0};

private:
    static DeviceLoginSdk& Real() { return SorvaneLoginSdk::Instance(); }
    uint16_t m_silentPort;
};

/** A loopback port that takes connections into its backlog and never answers. */
class SilentDevice {
public:
    SilentDevice() {
        m_fd = ::socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t n = sizeof a;
        if (m_fd < 0 || ::bind(m_fd, reinterpret_cast<sockaddr*>(&a), n) != 0 ||
            ::listen(m_fd, 16) != 0 || ::getsockname(m_fd, reinterpret_cast<sockaddr*>(&a), &n))
            return;
        m_port = ntohs(a.sin_port);
    }
    ~SilentDevice() {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    uint16_t Port() const { return m_port; }

private:
    int m_fd = -1;
    uint16_t m_port = 0;
};

std::vector<uint32_t> Channels(uint32_t device) {
    std::vector<ChannelRecord> records(256);
    const int n = CDeviceTreeManager::Instance()->GetDeviceChannels(device, records);
    std::vector<uint32_t> ids;
    for (int i = 0; i < n; ++i)
        ids.push_back(records[static_cast<size_t>(i)].channelId);
    return ids;
}

/** How many of the first count windows show the red clip (their middle pixels). */
int RedWindows(CKelmUIDlg& main, int count) {
    _display_port ports[kPortRecordCount] = {};
    LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
    const QImage image = main.VideoArea.Video()->grab().toImage();
    int red = 0;
    for (int w = 0; w < count; ++w) {
        const QColor c =
            image.pixelColor(ports[w].x + ports[w].width / 2, ports[w].y + ports[w].height / 2);
        red += c.red() > 180 && c.green() < 80 && c.blue() < 80;
    }
    return red;
}

/** The screen point of an item's label once the view has laid it out. */
CPoint ItemPoint(CSidePage& page, HTREEITEM item) {
    CTreeCtrl& tree = page.Tree();
    tree.EnsureVisible(item);
    CPoint at;
    WaitUntil([&] {
        CRect r;
        if (!tree.GetItemRect(item, &r, TRUE))
            return false;
        at = r.CenterPoint();
        return tree.HitTest(at) == item;
    });
    tree.ClientToScreen(&at);
    return at;
}

/** The operator's drag of an item onto window w: begin, move, release (the
 *  release runs the open); the time of the release. */
Clock::time_point DropOnWindow(CKelmUIDlg& main, CSidePage& page, HTREEITEM item, int w) {
    CPoint from = ItemPoint(page, item);
    page.Tree().ScreenToClient(&from);
    NMTREEVIEW tv{};
    tv.hdr = {page.Tree().GetSafeHwnd(), static_cast<UINT_PTR>(page.Tree().GetDlgCtrlID()),
              TVN_BEGINDRAG};
    tv.itemNew.hItem = item;
    tv.ptDrag = from;
    page.SendMessage(WM_NOTIFY, tv.hdr.idFrom, reinterpret_cast<LPARAM>(&tv));
    _display_port ports[kPortRecordCount] = {};
    LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
    CPoint at = main.PortClientRect(ports[w]).CenterPoint();
    main.ClientToScreen(&at);
    page.ScreenToClient(&at);
    const LPARAM point = MAKELPARAM(static_cast<int16_t>(at.x), static_cast<int16_t>(at.y));
    page.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, point);
    Settle();
    const auto start = Clock::now();
    page.SendMessage(WM_LBUTTONUP, 0, point);
    return start;
}

/** A bare tree control filled with the items the device page shows. */
void FillBareTree(CWnd& parent, const std::vector<std::pair<uint32_t, std::vector<uint32_t>>>& t) {
    CTreeCtrl tree;
    tree.CreateEx(0, platform::ui::wc::kTreeView, "", WS_CHILD, CRect(0, 0, 200, 600), &parent, 9);
    HTREEITEM area = tree.InsertItem("site", 0, 0);
    tree.SetItemData(area, 1);
    for (const auto& [device, channels] : t) {
        HTREEITEM d = tree.InsertItem("device", 2, 2, area);
        tree.SetItemData(d, device);
        tree.SetCheck(d, FALSE);
        for (uint32_t c : channels) {
            HTREEITEM item = tree.InsertItem("channel", 3, 3, d);
            tree.SetItemData(item, c);
            tree.SetCheck(item, FALSE);
        }
    }
    tree.DestroyWindow();
}

struct Figures {
    std::vector<double> listBuild, listRefresh, groupBuild, groupRefresh, bareFill, treeReads;
    std::vector<double> tick, tickInLogin, statusReads;
    std::vector<double> drop, dropOpens, directOpen, direct;
};

/** Section 1: the builds and refreshes of both pages. */
void MeasureTrees(CKelmUIDlg& main, int runs, const std::vector<uint32_t>& devices, Figures* f) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    std::vector<std::pair<uint32_t, std::vector<uint32_t>>> shape;
    for (uint32_t d : devices)
        shape.push_back({d, Channels(d)});
    CListPage& list = main.SidePanel->ListPage();
    CGroupPage& groups = main.SidePanel->GroupPage();
    for (int i = 0; i < runs; ++i) {
        {
            CListPage page;
            const auto start = Clock::now();
            page.Create(CListPage::IDD, main.SidePanel);
            f->listBuild.push_back(Ms(Clock::now() - start));
            page.DestroyWindow();
        }
        {
            CGroupPage page;
            const auto start = Clock::now();
            page.Create(CGroupPage::IDD, main.SidePanel);
            f->groupBuild.push_back(Ms(Clock::now() - start));
            page.DestroyWindow();
        }
        auto start = Clock::now();
        list.RefreshTree();
        f->listRefresh.push_back(Ms(Clock::now() - start));
        start = Clock::now();
        groups.RefreshTree();
        f->groupRefresh.push_back(Ms(Clock::now() - start));
        Settle();
        start = Clock::now();
        FillBareTree(main, shape);
        f->bareFill.push_back(Ms(Clock::now() - start));
        start = Clock::now();
        std::vector<TreeNodeEntry> nodes;
        tree->GetAllNodes(&nodes);
        std::vector<ChannelRecord> channels(256);
        for (const TreeNodeEntry& node : nodes) {
            DeviceRecord device;
            if (node.nodeType == 1 && tree->GetDeviceInfo(node.nodeId, &device))
                tree->GetDeviceChannels(node.nodeId, channels);
        }
        f->treeReads.push_back(Ms(Clock::now() - start));
        Settle();
    }
}

/** Section 2: poll ticks, steady and while the silent device's login is in flight. */
void MeasureTicks(CListPage& list, int ticks, WatchedLoginSdk& logins, Figures* f) {
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    const auto end = Clock::now() + std::chrono::seconds(90);
    while ((f->tick.size() < size_t(ticks) || f->tickInLogin.size() < size_t(ticks)) &&
           Clock::now() < end) {
        const bool before = logins.inFlight.load();
        const int round = logins.silentLogins.load();
        const auto start = Clock::now();
        list.SendMessage(WM_TIMER, 1, 0);
        const double ms = Ms(Clock::now() - start);
        const bool same = logins.inFlight.load() == before && logins.silentLogins.load() == round;
        if (same && before && f->tickInLogin.size() < size_t(ticks))
            f->tickInLogin.push_back(ms);
        else if (same && !before && f->tick.size() < size_t(ticks)) {
            f->tick.push_back(ms);
            std::vector<TreeNodeEntry> nodes;
            const auto readStart = Clock::now();
            tree->GetAllNodes(&nodes);
            for (const TreeNodeEntry& node : nodes)
                if (node.nodeType == 1)
                    tree->GetDeviceStatus(node.nodeId);
            f->statusReads.push_back(Ms(Clock::now() - readStart));
        }
        Settle();
        std::this_thread::sleep_for(std::chrono::milliseconds(3));
    }
}

/** Closes what the windows show and waits until none shows the clip. */
void CloseAll(CKelmUIDlg& main, CListPage& list, const std::vector<uint32_t>& channels) {
    list.CloseAllPreviews();
    for (uint32_t id : channels)
        side_bus::CloseLive(id);
    WaitUntil([&] { return RedWindows(main, kDropChannels) == 0; }, 10);
}

/** Section 3: the drop of the 64-channel device, and the opens without the page. */
void MeasureDrops(CKelmUIDlg& main, int drops, uint32_t device, Figures* f) {
    CListPage& list = main.SidePanel->ListPage();
    const std::vector<uint32_t> channels = Channels(device);
    LAYOUT_SetSplitMode(LAYOUT_SPLIT_64, false, 0);
    Settle();
    HTREEITEM item = list.FindItemByData(list.Tree().GetRootItem(), device);
    for (int i = 0; i < drops; ++i) {
        CloseAll(main, list, channels);
        auto start = DropOnWindow(main, list, item, 0);
        f->dropOpens.push_back(Ms(Clock::now() - start));
        if (!WaitUntil([&] { return RedWindows(main, kDropChannels) == kDropChannels; }))
            std::fprintf(stderr, "drop %d: %d windows show pictures\n", i,
                         RedWindows(main, kDropChannels));
        f->drop.push_back(Ms(Clock::now() - start));

        CloseAll(main, list, channels);
        start = Clock::now();
        for (int w = 0; w < kDropChannels; ++w)
            if (side_bus::OpenLive(channels[static_cast<size_t>(w)], 1, w) != 0)
                std::fprintf(stderr, "direct open of window %d refused\n", w);
        f->directOpen.push_back(Ms(Clock::now() - start));
        if (!WaitUntil([&] { return RedWindows(main, kDropChannels) == kDropChannels; }))
            std::fprintf(stderr, "direct %d: %d windows show pictures\n", i,
                         RedWindows(main, kDropChannels));
        f->direct.push_back(Ms(Clock::now() - start));
    }
    CloseAll(main, list, channels);
}

} // namespace

int main(int argc, char** argv) {
    const int refreshes = argc > 1 ? std::atoi(argv[1]) : 20;
    const int ticks = argc > 2 ? std::atoi(argv[2]) : 200;
    const int drops = argc > 3 ? std::atoi(argv[3]) : 3;
    bench::UiApp("bench_sidepanel");
    testing_support::ProgramFolderScope home;
    std::filesystem::current_path(home.path());
    orvo::engine::SetPasswordHashIterations(64);
    orvo::engine::AddUserAccount("operator", "op", USER_LEVEL_ADMINISTRATOR);
    CurrentUser::Instance()->SetCredentials("operator", "op");
    CurrentUser::Instance()->CheckLogin();

    // The DVR simulator: 64 channels streaming the red clip to every session.
    const std::vector<dvrsim::H264Frame> clip = mainwnd_tests::RedClip(home.path());
    if (clip.empty()) {
        std::fprintf(stderr, "ffmpeg could not make the clip\n");
        return 1;
    }
    dvrsim::SimDeviceCounts counts;
    counts.channels = kDropChannels;
    dvrsim::DvrSimLiveDevice dvr;
    dvr.SetCredentials("admin", "secret");
    dvr.SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, 0));
    dvr.Media().SetSource(true, clip, 176, 144);
    dvr.Media().SetSource(false, clip, 176, 144);
    dvrsim::DvrSimServer server{&dvr};
    // A simulator of its own for each device of the tree (one session each).
    counts.channels = kChannels;
    std::vector<std::unique_ptr<dvrsim::DvrSimLiveDevice>> recorders;
    std::vector<std::unique_ptr<dvrsim::DvrSimServer>> servers;
    for (int i = 0; i + 1 < kDevices; ++i) {
        recorders.push_back(std::make_unique<dvrsim::DvrSimLiveDevice>());
        recorders.back()->SetCredentials("admin", "secret");
        recorders.back()->SetDeviceInfo(dvrsim::FullConfigurationDeviceInfo(counts, 0));
        servers.push_back(std::make_unique<dvrsim::DvrSimServer>(recorders.back().get()));
        if (!servers.back()->Start()) {
            std::fprintf(stderr, "simulator %d did not start\n", i);
            return 1;
        }
    }
    SilentDevice silent;
    if (!server.Start() || silent.Port() == 0) {
        std::fprintf(stderr, "the simulators did not start\n");
        return 1;
    }
    dvr.Media().Start(server);
    SORVANE::SORVANE_Init();
    SORVANE::SORVANE_SetReconnect(1000, 1);
    DECODE_Initial();
    DECODE_Start();
    CMessageBus& bus = CMessageBus::Instance();
    bus.Init();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    tree->LoadTree();
    WatchedLoginSdk logins(silent.Port());
    tree->SetLoginSdk(&logins);

    // The tree: 255 devices of 16 channels on the simulator and the silent one
    // last, a group for each; the 64-channel device joins before the drops.
    const uint32_t site = tree->AddRegion(0, "site");
    std::vector<uint32_t> devices;
    char name[32];
    for (int i = 0; i < kDevices; ++i) {
        std::snprintf(name, sizeof name, "dvr %03d", i + 1);
        const bool last = i == kDevices - 1;
        const uint16_t port = last ? silent.Port() : servers[static_cast<size_t>(i)]->Port();
        devices.push_back(
            tree->AddDevice(site, name, "127.0.0.1", port, "admin", "secret", kChannels, 0));
        std::snprintf(name, sizeof name, "group %03d", i + 1);
        const uint32_t group = tree->AddGroup(name);
        for (uint32_t id : Channels(devices.back()))
            tree->AddChannelToGroup(id, group);
    }

    CLiveWorker worker(bus, *tree);
    worker.Start();
    Figures f;
    AppSettings app;
    app.ProgramFolder = home.path().string() + "/";
    CKelmUIDlg main(app);
    bool ran = false;
    platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
        if (r.kind != platform::ui::ModalRequest::Kind::Dialog)
            return std::nullopt;
        if (dynamic_cast<CMessageBoxDlg*>(r.window))
            return IDOK;
        if (r.window != &main)
            return std::nullopt;
        main.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_TOP_LIVE, BN_CLICKED), 0);
        CListPage& list = main.SidePanel->ListPage();
        // Every device but the silent one online, and a tick shows it so.
        const auto online = [&](size_t from, size_t to) {
            size_t n = 0;
            const auto start = Clock::now();
            const bool all = WaitUntil(
                [&] {
                    n = 0;
                    for (size_t i = from; i < to; ++i)
                        n += tree->GetDeviceStatus(devices[i]) == 1;
                    return n == to - from;
                },
                120);
            std::fprintf(
                stderr, "%zu of %zu devices online after %.0f ms (logins: %d, %d failed)\n", n,
                to - from, Ms(Clock::now() - start), logins.accepted.load(), logins.refused.load());
            return all;
        };
        online(0, devices.size() - 1);
        list.PollDeviceStatus();
        Settle();
        MeasureTrees(main, refreshes, devices, &f);
        MeasureTicks(list, ticks, logins, &f);
        // The tree's 4,096 channels are all taken: the silent device and three
        // others leave it to make room for the 64-channel one.
        for (int i = 0; i < kDropChannels / kChannels; ++i) {
            tree->DeleteDevice(devices.back());
            devices.pop_back();
        }
        const uint32_t big = tree->AddDevice(site, "drop 64", "127.0.0.1", server.Port(), "admin",
                                             "secret", kDropChannels, 0);
        if (!big) {
            std::fprintf(stderr, "the 64-channel device did not join the tree\n");
            return IDCANCEL;
        }
        devices.push_back(big);
        main.SidePanel->RefreshTrees();
        online(devices.size() - 1, devices.size());
        list.PollDeviceStatus();
        MeasureDrops(main, drops, big, &f);
        ran = true;
        return IDCANCEL;
    });
    main.DoModal();
    platform::ui::SetModalHook({});

    std::printf("| figure (ms) | runs | median | p95 | max |\n|---|---|---|---|---|\n");
    Row("device page: first build (page made, 4,353 items)", f.listBuild);
    Row("device page: RefreshTree", f.listRefresh);
    Row("group page: first build (page made, 4,352 items)", f.groupBuild);
    Row("group page: RefreshTree", f.groupRefresh);
    Row("reference: a bare tree control filled with the device page's items", f.bareFill);
    Row("reference: the device tree reads of a build alone", f.treeReads);
    Row("poll tick, 256 devices", f.tick);
    Row("poll tick, 256 devices, reconnect thread in a silent login", f.tickInLogin);
    Row("reference: 256 status reads alone", f.statusReads);
    Row("drop of the 64-channel device: release -> handler returns", f.dropOpens);
    Row("drop of the 64-channel device: release -> 64 windows show pictures", f.drop);
    Row("reference: 64 opens sent without the page -> last answer", f.directOpen);
    Row("reference: 64 opens sent without the page -> 64 windows show pictures", f.direct);

    worker.Stop();
    dvr.Media().Stop();
    server.Stop();
    for (auto& s : servers)
        s->Stop();
    tree->StopReconnectThread();
    tree->UnloadTree();
    SORVANE::SORVANE_Cleanup();
    DECODE_Stop();
    DECODE_Quit();
    CKelmUIDlg::ReleaseVideoLibraries();
    CLocalConfigFile::Instance()->Close();
    orvo::engine::ShutdownOperationLog();
    platform::db::CloseSharedDatabases();
    return ran ? 0 : 1;
}
