// Goals: 1000 log rows per second during an alarm burst without holding the
// caller for more than a millisecond; the retention purge on a million rows.
#include "orvo/engine/CADODB.h"
#include "orvo/engine/OperationLog.h"

#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <string>

using namespace orvo::engine;

namespace {

// The caller's cost of one row (the device-callback thread during a burst):
// reports the mean and the longest single call.
void BM_WriteOperationLogCaller(benchmark::State& state) {
    testing_support::ProgramFolderScope home;
    CADODB::EnsureLocalDatabases();
    WriteOperationLog(LOG_MAJOR_ALARM, 1, "warm-up"); // starts the writer thread
    FlushOperationLog();
    double longestUs = 0;
    int64_t overMs = 0; // calls that held the caller for more than 1 ms
    int64_t rows = 0;
    for (auto _ : state) {
        const auto start = std::chrono::steady_clock::now();
        WriteOperationLog(LOG_MAJOR_ALARM, 1, "Motion CH" + std::to_string(rows % 32));
        const double us =
            std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - start)
                .count();
        longestUs = std::max(longestUs, us);
        overMs += us > 1000.0;
        ++rows;
        if (rows % 50000 == 0) {
            state.PauseTiming();
            FlushOperationLog(); // keep the queue from filling up
            state.ResumeTiming();
        }
    }
    FlushOperationLog();
    ShutdownOperationLog();
    platform::db::CloseSharedDatabases();
    state.counters["longest_call_us"] = longestUs;
    state.counters["calls_over_1ms"] = static_cast<double>(overMs);
    state.SetItemsProcessed(rows);
}
BENCHMARK(BM_WriteOperationLogCaller);

// Rows written to disk per second: a burst of N rows, then the flush.
void BM_WriteOperationLogThroughput(benchmark::State& state) {
    testing_support::ProgramFolderScope home;
    CADODB::EnsureLocalDatabases();
    const int64_t burst = state.range(0);
    for (auto _ : state) {
        for (int64_t i = 0; i < burst; ++i)
            WriteOperationLog(LOG_MAJOR_ALARM, 1, "Sensor " + std::to_string(i));
        FlushOperationLog();
    }
    ShutdownOperationLog();
    platform::db::CloseSharedDatabases();
    state.SetItemsProcessed(state.iterations() * burst);
}
BENCHMARK(BM_WriteOperationLogThroughput)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

// The purge of half of a million rows (alarm rows older than the cut-off).
void BM_PurgeMillionRows(benchmark::State& state) {
    testing_support::ProgramFolderScope home;
    CADODB::EnsureLocalDatabases();
    for (auto _ : state) {
        state.PauseTiming();
        {
            CADODB db;
            db.OpenLogDatabase();
            db.Execute("DELETE FROM C_LOG_INFO");
            std::vector<std::pair<std::string, std::vector<platform::db::Value>>> batch;
            const int64_t now = 1300000000; // 2011-03-13
            for (int64_t i = 0; i < 1000000; ++i) {
                // Spread over 60 days: about half older than 30 days.
                const std::string time = FormatLogTime(now - (i % 60) * 86400 - i % 86400);
                batch.push_back({"INSERT INTO C_LOG_INFO VALUES (?, ?, ?, ?, ?)",
                                 {time, std::string("admin"), int64_t(1 + i % 2), int64_t(1),
                                  std::string("row ") + std::to_string(i)}});
                if (batch.size() == 10000) {
                    db.ExecuteBatch(batch);
                    batch.clear();
                }
            }
        }
        state.ResumeTiming();
        CADODB db;
        db.OpenLogDatabase();
        const std::string cutoff = LogCutoffTime(1300000000, 30);
        for (int64_t major : {1, 2})
            db.Execute("DELETE FROM C_LOG_INFO WHERE Log_Major_Type = ? AND Log_Time < ?",
                       {major, cutoff});
    }
    platform::db::CloseSharedDatabases();
}
BENCHMARK(BM_PurgeMillionRows)->Iterations(1)->Unit(benchmark::kMillisecond);

} // namespace

BENCHMARK_MAIN();
