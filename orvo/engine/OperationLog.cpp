/*
 * Records log rows in the background and purges old ones. WriteOperationLog stamps a row and hands
 * it to the single LogWriter, whose thread starts with the first row and inserts batches through a
 * CADODB of its own. Flush and Shutdown coordinate with that thread through one mutex, two
 * condition variables and running row counters. Retention reads the keeping codes from the local
 * configuration, turns them into cut-off texts and deletes older rows, flushing the queue first.
 */
#include "OperationLog.h"

#include "CADODB.h"
#include "CLocalConfigFile.h"
#include "CurrentUser.h"
#include "EngineReport.h"
#include "os/Clock.h"
#include "os/TextField.h"

#include <condition_variable>
#include <ctime>
#include <deque>
#include <mutex>
#include <thread>

namespace {

constexpr char kInsert[] =
    "INSERT INTO C_LOG_INFO (Log_Time, Log_Operate_User, Log_Major_Type, Log_Minor_Type,"
    " Log_Content) VALUES (?, ?, ?, ?, ?)";
constexpr size_t kBatchRows = 1000;

// The one writer behind WriteOperationLog: a queue and a thread that empties it.
class LogWriter {
public:
    static LogWriter& Instance() {
        static LogWriter writer;
        return writer;
    }

    void Enqueue(orvo::engine::LogRow row) {
        std::unique_lock<std::mutex> lock(m_lock);
        // A full queue drops the new row instead of making the caller wait. m_queued stays as it
        // is, so Flush does not wait for a row that will never be handled.
        if (m_queue.size() >= orvo::engine::kMaxQueuedLogRows) {
            ++m_dropped;
            return;
        }
        // Covers both the first row and the first row after a Shutdown, which leaves m_thread
        // empty.
        if (!m_thread.joinable()) {
            m_stop = false;
            m_thread = std::thread([this] { Run(); });
        }
        m_queue.push_back(std::move(row));
        ++m_queued;
        m_wake.notify_all();
    }

    bool Flush() {
        std::unique_lock<std::mutex> lock(m_lock);
        // The target is fixed on entry, so rows queued by others during the wait cannot prolong
        // it. With 5 queued and 3 handled, it returns once m_handled reaches 5, even if m_queued
        // is 9 by then.
        const uint64_t target = m_queued;
        m_done.wait(lock, [&] { return m_handled >= target || !m_thread.joinable(); });
        const bool ok = m_failed == 0 && m_handled >= target;
        // Each loss is reported to one Flush only; the next starts counting from zero.
        m_failed = 0;
        return ok;
    }

    void Shutdown() {
        std::thread thread;
        {
            std::lock_guard<std::mutex> lock(m_lock);
            m_stop = true;
            m_wake.notify_all();
            // The thread object is taken out under the lock but joined outside it, because Run
            // needs the lock to empty the queue and would otherwise never finish.
            thread = std::move(m_thread);
        }
        if (thread.joinable())
            thread.join();
        std::lock_guard<std::mutex> lock(m_lock);
        // Wakes any Flush still waiting, so that it checks again whether a writer thread exists.
        m_done.notify_all();
    }

    ~LogWriter() { Shutdown(); }

private:
    void Run() {
        std::unique_lock<std::mutex> lock(m_lock);
        for (;;) {
            m_wake.wait(lock, [&] { return m_stop || !m_queue.empty(); });
            // A stop request alone does not end the loop; the remaining rows are written first.
            if (m_queue.empty() && m_stop)
                break;
            std::vector<orvo::engine::LogRow> batch;
            // Limits one transaction: 2500 waiting rows go out as 1000, 1000 and 500.
            while (!m_queue.empty() && batch.size() < kBatchRows) {
                batch.push_back(std::move(m_queue.front()));
                m_queue.pop_front();
            }
            const uint64_t dropped = m_dropped;
            m_dropped = 0;
            // The database work runs unlocked so that Enqueue never waits for the disk.
            lock.unlock();
            const bool ok = Write(batch);
            const size_t written = batch.size();
            batch.clear(); // free the rows outside the lock
            if (dropped > 0)
                orvo::engine::ReportEngineError("Error", "Log: " + std::to_string(dropped) +
                                                             " rows dropped, the queue is full");
            lock.lock();
            // Counted after the write, not when rows leave the queue, so Flush also waits for the
            // batch in progress. Failed rows count as handled too, or Flush would wait for them
            // forever.
            m_handled += written;
            if (!ok)
                m_failed += written;
            m_done.notify_all();
        }
    }

    static bool Write(const std::vector<orvo::engine::LogRow>& batch) {
        CADODB db;
        if (!db.OpenLogDatabase())
            return false;
        std::vector<std::pair<std::string, std::vector<platform::db::Value>>> statements;
        statements.reserve(batch.size());
        for (const auto& row : batch)
            statements.push_back({kInsert,
                                  {row.time, row.user, static_cast<int64_t>(row.major),
                                   static_cast<int64_t>(row.minor), row.content}});
        return db.ExecuteBatch(statements);
    }

    // Guards all the members below.
    std::mutex m_lock;
    std::condition_variable m_wake;
    std::condition_variable m_done;
    std::deque<orvo::engine::LogRow> m_queue;
    std::thread m_thread;
    bool m_stop = false;
    uint64_t m_queued = 0;
    uint64_t m_handled = 0;
    uint64_t m_failed = 0; // rows lost since the last Flush
    uint64_t m_dropped = 0;
};

int64_t NowSeconds() {
    return platform::os::UtcMicros() / 1000000;
}

} // namespace

void WriteOperationLog(int32_t major, LogMinorType minor, const std::string& content) {
    CurrentUserRecord user;
    CurrentUser::Instance()->GetRecord(&user);
    orvo::engine::LogRow row;
    row.time = orvo::engine::FormatLogTime(NowSeconds());
    // The name is a fixed-size field, so its size bounds the read.
    row.user = std::string(platform::os::FieldText(user.userName, sizeof user.userName));
    row.major = major;
    row.minor = minor;
    row.content = content;
    LogWriter::Instance().Enqueue(std::move(row));
}

// The minor type is the index into its list. The limits 6 and 16 must match the list lengths, and
// BuildLogTypeTable relies on the -1 to find the end of each list.
int LogTypeTextId(int32_t major, LogMinorType minor) {
    static const int alarm[] = {899, 379, 380, 331, 434, 1041};
    static const int operate[] = {898, 346, 343, 674, 675, 448, 880, 292,
                                  881, 754, 419, 420, 443, 657, 373, 298};
    if (major == LOG_MAJOR_ALARM && minor >= 0 && minor < 6)
        return alarm[minor];
    if (major == LOG_MAJOR_OPERATE && minor >= 0 && minor < 16)
        return operate[minor];
    return -1;
}

namespace orvo::engine {

bool FlushOperationLog() {
    return LogWriter::Instance().Flush();
}

void ShutdownOperationLog() {
    LogWriter::Instance().Shutdown();
}

std::string FormatLogTime(int64_t utcSeconds) {
    const std::time_t t = static_cast<std::time_t>(utcSeconds);
    std::tm tm{};
    localtime_r(&t, &tm);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &tm);
    return buf;
}

std::string LogCutoffTime(int64_t utcSecondsNow, int days) {
    // Whole days back on the local wall clock (the stored times are local
    // wall-clock texts), whatever daylight saving does in between.
    const std::time_t t = static_cast<std::time_t>(utcSecondsNow);
    std::tm tm{};
    localtime_r(&t, &tm);
    tm.tm_isdst = 0;
    // Treats the local clock reading as if it were UTC, where each day has 86400 seconds. A local
    // 10:30:00 with 15 days therefore gives 10:30:00 fifteen calendar days earlier; gmtime_r
    // undoes the conversion without applying a time zone.
    const std::time_t wall = timegm(&tm) - static_cast<std::time_t>(days) * 86400;
    std::tm cut{};
    gmtime_r(&wall, &cut);
    char buf[32];
    std::strftime(buf, sizeof buf, "%Y/%m/%d %H:%M:%S", &cut);
    return buf;
}

bool PurgeOperationLog(uint32_t alarmLogCode, uint32_t operationLogCode) {
    const int alarmDays = LogKeepingRecord::KeepDays(alarmLogCode);
    const int operationDays = LogKeepingRecord::KeepDays(operationLogCode);
    if (alarmDays == 0 && operationDays == 0)
        return true;
    // Queued rows carry the time of their call, so they are written first and take part in the
    // purge.
    FlushOperationLog();
    CADODB db;
    if (!db.OpenLogDatabase())
        return false;
    const int64_t now = NowSeconds();
    bool ok = true;
    const std::pair<int32_t, int> logs[] = {{LOG_MAJOR_ALARM, alarmDays},
                                            {LOG_MAJOR_OPERATE, operationDays}};
    for (const auto& [major, days] : logs) {
        if (days == 0)
            continue;
        // Log_Time compares correctly as text because its fields run from year to second with
        // leading zeros. Execute stands before ok so that the second log is still purged when the
        // first delete failed.
        ok = db.Execute("DELETE FROM C_LOG_INFO WHERE Log_Major_Type = ? AND Log_Time < ?",
                        {static_cast<int64_t>(major), LogCutoffTime(now, days)}) &&
             ok;
    }
    return ok;
}

bool RunLogRetention() {
    CLocalConfigFile* file = CLocalConfigFile::Instance();
    if (!file->Open(LocalDeviceRecord::Standard()))
        return false;
    std::vector<uint8_t> set;
    const uint16_t type = local_config::kLogKeepingType;
    // The record is read from byte 24, so fewer than 24 + 12 = 36 bytes are refused before
    // decoding.
    if (!file->ReadBlocks(std::span<const uint16_t>(&type, 1), &set) ||
        set.size() < 12 + 12 + local_config::kLogKeepingSize)
        return false;
    const LogKeepingRecord keeping = LogKeepingRecord::Decode(set.data() + 24);
    return PurgeOperationLog(keeping.alarmLogCode, keeping.operationLogCode);
}

} // namespace orvo::engine
