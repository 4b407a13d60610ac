// SORVANE_Init and SORVANE_Cleanup: the time to start every thread of the
// library and to stop it again, measured apart and as a pair.
#include "halbrek/Halbrek.h"

#include <benchmark/benchmark.h>

namespace {

void BM_InitCleanup(benchmark::State& state) {
    for (auto _ : state) {
        if (SORVANE_Init() != 1) {
            state.SkipWithError("SORVANE_Init failed");
            break;
        }
        SORVANE_Cleanup();
    }
}
BENCHMARK(BM_InitCleanup)->Unit(benchmark::kMicrosecond);

void BM_Init(benchmark::State& state) {
    for (auto _ : state) {
        if (SORVANE_Init() != 1) {
            state.SkipWithError("SORVANE_Init failed");
            break;
        }
        state.PauseTiming();
        SORVANE_Cleanup();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_Init)->Unit(benchmark::kMicrosecond);

void BM_Cleanup(benchmark::State& state) {
    for (auto _ : state) {
        state.PauseTiming();
        if (SORVANE_Init() != 1) {
            state.SkipWithError("SORVANE_Init failed");
            break;
        }
        state.ResumeTiming();
        SORVANE_Cleanup();
    }
}
BENCHMARK(BM_Cleanup)->Unit(benchmark::kMicrosecond);

/** An export on the initialised library: the entry rule and one forward. */
void BM_ExportCall(benchmark::State& state) {
    SORVANE_Init();
    for (auto _ : state)
        benchmark::DoNotOptimize(SORVANE_GetDeviceStatus(12345));
    SORVANE_Cleanup();
}
BENCHMARK(BM_ExportCall);

} // namespace

BENCHMARK_MAIN();
