// The device management view with 1000 devices of 16 channels in 50 areas,
// half of them logged in through the login-SDK seam (a fake that accepts every
// even-numbered address). The channel table holds 4096 entries, so the first
// 256 devices own their 16 entries and the others none, as a file written
// when the table ran full holds them.
// - Refresh: one status refresh (every device's status, images set only where
//   they change). Goal: under 5 ms. Reference: the manager's part alone
//   (the node list and every device's status).
// - Fill: creating the view, whose initialisation fills both trees from the
//   manager. Goal: under 500 ms. Reference: reading what the fill reads (every
//   node, device record and channel list) without any window.
// Runs offscreen when there is no display.
#include <benchmark/benchmark.h>

#include "BenchUiApp.h"
#include "TempDir.h"
#include "TreeFileBuilder.h"

#include <QApplication>

#include <chrono>
#include <thread>

#include "orvo/devices/CDeviceManageDlg.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/DeviceLoginSdk.h"
#include "os/AtomicFile.h"

namespace {

constexpr uint32_t kDevices = 1000, kAreas = 50, kChannels = 16, kGroups = 8;
constexpr uint32_t kFirstArea = 100000, kFirstDevice = 200000, kFirstGroup = 300000;

/** Logins to addresses ending in an even number succeed at once; the others fail. */
class HalfLoginSdk final : public DeviceLoginSdk {
public:
    int32_t SetConnectTime(uint32_t, uint32_t) override { return 1; }
    int32_t CreateDeviceHandle(int32_t) override { return ++m_handles; }
    int32_t Login(int32_t, const char* address, uint16_t, const char*, const char*,
                  _sorvane_deviceinfo*) override {
        const std::string a(address);
        return (a.back() - '0') % 2 == 0 ? ++m_logins : 0;
    }
    int32_t Logout(int32_t, int32_t) override { return 1; }
    int32_t DestroyDeviceHandle(int32_t) override { return 1; }

private:
    std::atomic<int32_t> m_handles{0}, m_logins{1000};
};

std::vector<uint8_t> BigTree() {
    tree_file_test::Builder b;
    b.Header(4096, kAreas, kDevices, kGroups);
    for (uint32_t e = 0; e < 4096; ++e)
        b.Channel(kFirstDevice + e / kChannels, e, static_cast<uint8_t>(e % kChannels),
                  "channel " + std::to_string(e % kChannels + 1));
    for (uint32_t a = 0; a < kAreas; ++a)
        b.Region(kFirstArea + a, 0, "area " + std::to_string(a));
    for (uint32_t d = 0; d < kDevices; ++d)
        b.Device(kFirstDevice + d, kFirstArea + d % kAreas, 5000, kChannels,
                 "10.1." + std::to_string(d / 200) + "." + std::to_string(d % 200 + 2), "admin",
                 "pw", "device " + std::to_string(d), 0);
    for (uint32_t g = 0; g < kGroups; ++g) {
        std::vector<uint32_t> slots;
        for (uint32_t c = 0; c < 64; ++c)
            slots.push_back(g * 64 + c);
        b.Group(kFirstGroup + g, slots, "group " + std::to_string(g));
    }
    return b.Bytes();
}

/** The tree loaded from the program folder, half of it logged in. */
struct Setup {
    testing_support::ProgramFolderScope home;
    HalfLoginSdk sdk;

    Setup() {
        bench::UiApp("devicemanage_bench");
        const auto path = home.path() / "config" / "rgn_dev.bin";
        std::filesystem::create_directories(path.parent_path());
        platform::os::WriteFileAtomic(path, BigTree());
        CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
        tree->LoadTree();
        tree->SetLoginSdk(&sdk);
        tree->StartReconnectThread();
        // The first pass logs every device in or fails it at once.
        for (int i = 0; i < 2000 && !tree->HasSession(kFirstDevice + kDevices - 2); ++i)
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    ~Setup() {
        CDeviceTreeManager::Instance()->StopReconnectThread();
        CDeviceTreeManager::Instance()->UnloadTree();
    }
};

Setup& TheSetup() {
    static Setup setup;
    return setup;
}

class CBenchView : public CDeviceManageDlg {
public:
    using CDeviceManageDlg::CDeviceManageDlg;
    void Refresh() { RefreshStatus(); }
};

struct Host {
    CWnd main;
    Host() { main.CreateEx(0, nullptr, "main", WS_POPUP, CRect(0, 0, 1280, 1024), nullptr, 0); }
    ~Host() { main.DestroyWindow(); }
};

void BM_Refresh(benchmark::State& state) {
    TheSetup();
    Host host;
    CBenchView view(&host.main);
    view.Create(CDeviceManageDlg::IDD, &host.main);
    view.Refresh();
    for (auto _ : state)
        view.Refresh();
    int sessions = 0;
    for (uint32_t d = 0; d < kDevices; ++d)
        sessions += CDeviceTreeManager::Instance()->HasSession(kFirstDevice + d) ? 1 : 0;
    state.counters["logged_in"] = sessions;
    state.counters["image_sets"] = view.ImageChanges();
    view.DestroyWindow();
}
BENCHMARK(BM_Refresh)->Unit(benchmark::kMillisecond);

void BM_RefreshReference(benchmark::State& state) {
    TheSetup();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    for (auto _ : state) {
        std::vector<TreeNodeEntry> nodes;
        tree->GetAllNodes(&nodes);
        int online = 0;
        for (const TreeNodeEntry& n : nodes)
            if (n.nodeType == device_tree::kNodeDevice)
                online += tree->GetDeviceStatus(n.nodeId) != 0;
        benchmark::DoNotOptimize(online);
    }
}
BENCHMARK(BM_RefreshReference)->Unit(benchmark::kMillisecond);

void BM_Fill(benchmark::State& state) {
    TheSetup();
    Host host;
    int channels = 0;
    for (auto _ : state) {
        CBenchView view(&host.main);
        view.Create(CDeviceManageDlg::IDD, &host.main);
        channels = view.ChannelTotal();
        state.PauseTiming();
        view.DestroyWindow();
        state.ResumeTiming();
    }
    state.counters["channel_items"] = channels;
}
BENCHMARK(BM_Fill)->Unit(benchmark::kMillisecond)->Iterations(5);

void BM_FillReference(benchmark::State& state) {
    TheSetup();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    std::vector<ChannelRecord> channels(256);
    for (auto _ : state) {
        std::vector<TreeNodeEntry> nodes;
        tree->GetAllNodes(&nodes);
        int n = 0;
        for (const TreeNodeEntry& node : nodes) {
            DeviceRecord record;
            if (node.nodeType == device_tree::kNodeDevice &&
                tree->GetDeviceInfo(node.nodeId, &record))
                n += tree->GetDeviceChannels(node.nodeId, channels);
        }
        benchmark::DoNotOptimize(n);
    }
}
BENCHMARK(BM_FillReference)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
