// Control-plane costs: one request round trip, concurrent requests on
// different slots from 8 threads, and a heartbeat sweep over 100 cameras.
#include "CIpcSimulator.h"

#include "pemtrix/Pemtrix.h"

#include <benchmark/benchmark.h>

#include <memory>
#include <vector>

namespace {

/** One simulator and n logged-in server records for it. */
struct Cameras {
    // A camera whose login fails is left out, so handles can end up shorter than n and callers
    // check it before measuring.
    explicit Cameras(int n) {
        sim.Start();
        for (int i = 0; i < n; ++i) {
            const int32_t h = kv_net_initServerInfo("127.0.0.1", sim.Port(), "admin", "x");
            if (h > 0 && kv_net_userLogin(h) == 0)
                handles.push_back(h);
        }
    }
    // Logs out and releases every record while the simulator is still running, so the logouts have
    // a peer to talk to.
    ~Cameras() {
        for (int32_t h : handles) {
            kv_net_userLogout(h);
            kv_net_deinitServerInfo(h);
        }
        sim.Stop();
    }
    ipcsim::CIpcSimulator sim;
    std::vector<int32_t> handles;
};

void BM_GetParamRoundTrip(benchmark::State& state) {
    Cameras cams(1);
    if (cams.handles.empty()) {
        state.SkipWithError("login failed");
        return;
    }
    uint8_t block[96];
    for (auto _ : state)
        benchmark::DoNotOptimize(kv_net_getParam(cams.handles[0], 0xB005, block, sizeof block));
}
// Wall time is used because the calling thread spends much of a round trip waiting, which CPU time
// would not show.
BENCHMARK(BM_GetParamRoundTrip)->UseRealTime();

std::unique_ptr<Cameras> g_shared;

// Thread 0 alone creates and frees the shared camera. The library holds all threads at the loop's
// start and end, so the others see g_shared only while it is set.
void BM_ConcurrentSlots(benchmark::State& state) {
    if (state.thread_index() == 0)
        g_shared = std::make_unique<Cameras>(1);
    // Each thread reads its own parameter id, so each waits on its own slot.
    static const int32_t kIds[] = {0xB005, 0xB007, 0xB009, 0xB00A, 0xB00C, 0xB00D, 0xB00E, 0xB011};
    // With eight threads the indexes are distinct: thread 3 reads 0xB00A.
    const int32_t id = kIds[state.thread_index() % 8];
    uint8_t block[512];
    for (auto _ : state) {
        if (g_shared->handles.empty())
            break;
        benchmark::DoNotOptimize(kv_net_getParam(g_shared->handles[0], id, block, 64));
    }
    if (state.thread_index() == 0)
        g_shared.reset();
}
BENCHMARK(BM_ConcurrentSlots)->Threads(8)->UseRealTime();

void BM_HeartbeatPerCamera(benchmark::State& state) {
    Cameras cams(100);
    // The figures below assume exactly 100 calls per sweep.
    if (cams.handles.size() != 100) {
        state.SkipWithError("not all 100 cameras logged in");
        return;
    }
    for (auto _ : state)
        for (int32_t h : cams.handles)
            benchmark::DoNotOptimize(kv_net_getHeartbeatStatus(h));
    state.SetItemsProcessed(state.iterations() * 100);
    // The rate is inverted into seconds per call: 50 sweeps in 0.5 s are 5000 calls, 10000 per
    // second, so 0.0001 s each.
    state.counters["per_camera_us"] =
        benchmark::Counter(static_cast<double>(state.iterations() * 100),
                           benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}
BENCHMARK(BM_HeartbeatPerCamera)->UseRealTime()->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
