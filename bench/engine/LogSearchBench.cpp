// Goals, on a log of 1,000,000 rows of which 100,000 match: the log search
// view's search and list under 1.5 s, its export under 0.5 s. References in
// the same run: the bare statement through the database layer for the
// search, a plain write of the same bytes for the export.
#include "orvo/engine/CADODB.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/LogExport.h"
#include "orvo/engine/LogSearch.h"
#include "os/AtomicFile.h"

#include "TempDir.h"

#include <benchmark/benchmark.h>

#include <cstdio>

using namespace orvo::engine;

namespace {

constexpr int64_t kRows = 1000000;
const std::string kFrom = "2011/01/01 00:00:00", kTo = "2011/12/31 23:59:59";

// One log for the whole run: every tenth row is bob's (in other letter
// cases too), the rest the administrator's, spread over one year.
class BigLog {
public:
    static BigLog& Instance() {
        static BigLog log;
        return log;
    }
    const std::filesystem::path& Folder() const { return m_home.path(); }

private:
    BigLog() {
        CADODB::EnsureLocalDatabases();
        CLangTable::Instance()->Load(1033);
        CADODB db;
        db.OpenLogDatabase();
        std::vector<std::pair<std::string, std::vector<platform::db::Value>>> batch;
        const int64_t start = 1293840000; // 2011/01/01 00:00:00 UTC
        for (int64_t i = 0; i < kRows; ++i) {
            const bool bob = i % 10 == 0;
            const std::string user = bob ? (i % 20 == 0 ? "bob" : "Bob") : "admin";
            batch.push_back(
                {"INSERT INTO C_LOG_INFO VALUES (?, ?, ?, ?, ?)",
                 {FormatLogTime(start + i * 31), user, int64_t(1 + i % 2), int64_t(1 + i % 5),
                  "Motion CH" + std::to_string(i % 32) + " of device " + std::to_string(i % 97)}});
            if (batch.size() == 10000) {
                db.ExecuteBatch(batch);
                batch.clear();
            }
        }
    }
    testing_support::ProgramFolderScope m_home;
};

LogSearchQuery BobQuery() {
    return MakeLogSearchQuery("admin", 1, "bob", 0, 0, kFrom, kTo);
}

void BM_SearchAndList(benchmark::State& state) {
    BigLog::Instance();
    const LogTypeTable table = BuildLogTypeTable();
    size_t listed = 0;
    for (auto _ : state) {
        std::vector<LogRow> rows;
        SearchOperationLog(BobQuery(), &rows);
        const std::vector<LogListRow> list = MakeLogListRows(rows, table);
        listed = list.size();
        benchmark::DoNotOptimize(list.data());
    }
    state.counters["rows"] = static_cast<double>(listed);
    if (listed != 100000)
        state.SkipWithError("not 100,000 rows");
}
BENCHMARK(BM_SearchAndList)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Reference: the same statement and values straight through the database
// layer, without making log rows or list rows of the result.
void BM_StatementReference(benchmark::State& state) {
    BigLog::Instance();
    std::vector<platform::db::Value> values;
    const std::string sql = LogSearchStatement(BobQuery(), &values);
    for (auto _ : state) {
        CADODB db;
        db.OpenLogDatabase();
        auto rs = db.Query(sql, values);
        benchmark::DoNotOptimize(rs->rows.data());
    }
}
BENCHMARK(BM_StatementReference)->Unit(benchmark::kMillisecond)->MinTime(3.0);

void BM_Export(benchmark::State& state) {
    BigLog::Instance();
    std::vector<LogRow> rows;
    SearchOperationLog(BobQuery(), &rows);
    const std::vector<LogListRow> list = MakeLogListRows(rows, BuildLogTypeTable());
    const auto path = BigLog::Instance().Folder() / "export.txt";
    for (auto _ : state)
        if (!WriteLogExport(path, list))
            state.SkipWithError("the export failed");
    state.counters["bytes"] = static_cast<double>(std::filesystem::file_size(path));
}
BENCHMARK(BM_Export)->Unit(benchmark::kMillisecond)->MinTime(3.0);

// Reference: the same bytes written through the same temporary file and
// rename, without building the lines.
void BM_WriteReference(benchmark::State& state) {
    BigLog::Instance();
    std::vector<LogRow> rows;
    SearchOperationLog(BobQuery(), &rows);
    const std::string text = LogExportText(MakeLogListRows(rows, BuildLogTypeTable()));
    const auto path = BigLog::Instance().Folder() / "reference.txt";
    for (auto _ : state)
        platform::os::WriteFileAtomic(
            path,
            std::span<const uint8_t>(reinterpret_cast<const uint8_t*>(text.data()), text.size()));
}
BENCHMARK(BM_WriteReference)->Unit(benchmark::kMillisecond)->MinTime(3.0);

} // namespace

BENCHMARK_MAIN();
