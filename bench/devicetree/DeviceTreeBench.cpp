// The device tree with 256 devices (8 channels each, in 16 areas, 8 groups):
// - Save: one whole-file save (encode, temporary file, flush, rename);
// - Encode: the encoding alone, the part that needs the tree's contents;
// - Edit/*: one edit as the GUI makes it. Every edit holds the tree lock for
//   its whole run, save included. A reader thread (as the reconnect thread's
//   node look-ups) takes the lock meanwhile; its longest and mean wait are
//   reported as lock_wait_max_us and lock_wait_mean_us.
#include "TempDir.h"
#include "orvo/engine/CDeviceNode.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CRegionNode.h"

#include <benchmark/benchmark.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

namespace {

constexpr int kDevices = 256;
// BM_Encode places kDevices / kAreas devices under each area, so kDevices must stay a multiple of
// kAreas or that tree gets fewer devices than this one.
constexpr int kAreas = 16;
constexpr int kChannelsPerDevice = 8;

// The members are built in order: dir comes first because the manager's path is taken from it, and
// it is destroyed last, after the manager.
struct Tree {
    testing_support::TempDir dir;
    CDeviceTreeManager manager{dir.path() / "config" / "rgn_dev.bin"};
    std::vector<uint32_t> devices;
    std::vector<uint32_t> groups;

    Tree() {
        manager.LoadTree();
        std::vector<uint32_t> areas;
        for (int a = 0; a < kAreas; ++a)
            areas.push_back(manager.AddRegion(0, ("area " + std::to_string(a)).c_str()));
        for (int d = 0; d < kDevices; ++d) {
            const std::string name = "device " + std::to_string(d);
            const std::string address =
                "10.0." + std::to_string(d / 250) + "." + std::to_string(d % 250 + 1);
            devices.push_back(manager.AddDevice(areas[d % kAreas], name.c_str(), address.c_str(),
                                                5050, "admin", "password", kChannelsPerDevice, 0));
        }
        for (int g = 0; g < 8; ++g) {
            groups.push_back(manager.AddGroup(("group " + std::to_string(g)).c_str()));
            // Group g takes channels g * 64 to g * 64 + 63, so the eight groups cover 0 to 511
            // without overlap.
            for (uint32_t c = 0; c < 64; ++c)
                manager.AddChannelToGroup(g * 64 + c, groups.back());
        }
    }
};

// Waits of a thread that takes the tree lock in a loop.
class LockProbe {
public:
    // The thread starts in the body, not in the initialiser list: m_stop and the counters are
    // declared after m_thread and must be initialised before Run reads them.
    explicit LockProbe(CDeviceTreeManager& m) : m_manager(m) {
        m_thread = std::thread([this] { Run(); });
    }
    // A probe must be declared after the Tree it watches, so that this join ends the look-ups
    // before the manager is destroyed. The join can take one pause of Run plus one look-up.
    ~LockProbe() {
        m_stop = true;
        m_thread.join();
    }
    // Called while the thread still runs, so the three values may be a sample apart. Without any
    // sample the mean is 0 instead of a division by zero.
    void Report(benchmark::State& state) {
        state.counters["lock_wait_max_us"] = static_cast<double>(m_maxNs.load()) / 1000.0;
        const uint64_t n = m_count.load();
        state.counters["lock_wait_mean_us"] =
            n ? static_cast<double>(m_totalNs.load()) / 1000.0 / static_cast<double>(n) : 0.0;
    }

private:
    void Run() {
        using Clock = std::chrono::steady_clock;
        while (!m_stop) {
            // The measured time holds the look-up itself as well as the wait for the lock.
            const auto t0 = Clock::now();
            benchmark::DoNotOptimize(m_manager.GetNodeType(1));
            const uint64_t ns = static_cast<uint64_t>(
                std::chrono::duration_cast<std::chrono::nanoseconds>(Clock::now() - t0).count());
            m_totalNs += ns;
            ++m_count;
            uint64_t max = m_maxNs.load();
            // A failed exchange reloads max, so the loop ends once ns is stored or is no longer
            // the larger value.
            while (ns > max && !m_maxNs.compare_exchange_weak(max, ns)) {
            }
            // The pause makes this a sampling reader; without it the loop would compete with the
            // edits for the lock nearly all the time.
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        }
    }

    CDeviceTreeManager& m_manager;
    std::thread m_thread;
    std::atomic<bool> m_stop{false};
    std::atomic<uint64_t> m_maxNs{0};
    std::atomic<uint64_t> m_totalNs{0};
    std::atomic<uint64_t> m_count{0};
};

void BM_Save(benchmark::State& state) {
    Tree tree;
    std::vector<TreeNodeEntry> nodes;
    tree.manager.GetAllNodes(&nodes);
    // A rename of a channel is the smallest edit: the time is the save.
    for (auto _ : state)
        tree.manager.RenameChannel(0, "channel 01");
    state.counters["file_bytes"] =
        static_cast<double>(std::filesystem::file_size(tree.manager.FilePath()));
    state.counters["nodes"] = static_cast<double>(nodes.size());
}
BENCHMARK(BM_Save)->Unit(benchmark::kMillisecond);

void BM_Encode(benchmark::State& state) {
    // The same shape built directly, encoded without the file write.
    CTreeNode root(0);
    uint32_t id = 1;
    for (int a = 0; a < kAreas; ++a) {
        // Devices are appended through the returned pointer, because the CRegionNode passed in is
        // a temporary. Ids run depth first: the first area is 1, its devices 2 to 17, the next
        // area 18.
        CTreeNode* area = root.AppendChild(CRegionNode("area", id++));
        for (int d = 0; d < kDevices / kAreas; ++d) {
            CDeviceNode device("device", id++);
            device.SetAddress("10.0.0.1", 5050);
            device.SetCredentials("admin", "password");
            area->AppendChild(device);
        }
    }
    const std::vector<ChannelRecord> table(device_tree::kChannelCount);
    const std::vector<GroupRecord> groups(8);
    for (auto _ : state) {
        auto bytes = DeviceTreeFile::Encode(root, groups, table);
        benchmark::DoNotOptimize(bytes.data());
    }
}
BENCHMARK(BM_Encode)->Unit(benchmark::kMicrosecond);

void BM_EditModifyDeviceName(benchmark::State& state) {
    Tree tree;
    LockProbe probe(tree.manager);
    int i = 0;
    for (auto _ : state) {
        // The name alternates between "renamed 0" and "renamed 1", so each edit differs from the
        // one before. The address is the one device 7 already has (7 % 250 + 1 = 8).
        const std::string name = "renamed " + std::to_string(i++ & 1);
        tree.manager.ModifyDevice(tree.devices[7], name.c_str(), "10.0.0.8", 5050, "admin",
                                  "password");
    }
    probe.Report(state);
}
// Real time is used since time blocked on the lock or the disk does not count as CPU time.
BENCHMARK(BM_EditModifyDeviceName)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditAddDeleteDevice(benchmark::State& state) {
    Tree tree;
    LockProbe probe(tree.manager);
    const uint32_t area = tree.manager.AddRegion(0, "bench");
    for (auto _ : state) {
        const uint32_t id =
            tree.manager.AddDevice(area, "extra", "10.9.9.9", 5050, "admin", "pw", 16, 0);
        // Deleting the device in the same iteration keeps the tree from growing with the iteration
        // count. The time per iteration therefore covers two edits, which the item count reflects.
        tree.manager.DeleteDevice(id);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    probe.Report(state);
}
BENCHMARK(BM_EditAddDeleteDevice)->Unit(benchmark::kMillisecond)->UseRealTime();

void BM_EditGroupChannel(benchmark::State& state) {
    Tree tree;
    LockProbe probe(tree.manager);
    for (auto _ : state) {
        // Channel 1000 lies beyond the 0 to 511 that Tree puts into groups, so the pair leaves the
        // group as it was.
        tree.manager.AddChannelToGroup(1000, tree.groups[0]);
        tree.manager.RemoveChannelFromGroup(1000, tree.groups[0]);
    }
    state.SetItemsProcessed(state.iterations() * 2);
    probe.Report(state);
}
BENCHMARK(BM_EditGroupChannel)->Unit(benchmark::kMillisecond)->UseRealTime();

// Without a probe or edits this gives the bare cost of a look-up, against which lock_wait_mean_us
// can be read.
void BM_LookupWithoutEdits(benchmark::State& state) {
    Tree tree;
    for (auto _ : state)
        benchmark::DoNotOptimize(tree.manager.GetNodeType(tree.devices.back()));
}
BENCHMARK(BM_LookupWithoutEdits)->Unit(benchmark::kMicrosecond);

} // namespace

BENCHMARK_MAIN();
