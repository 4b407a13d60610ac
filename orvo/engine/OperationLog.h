#pragma once
/**
 * The operation and alarm log: rows of C_LOG_INFO in config/SysLog.db.
 *
 * WriteOperationLog only queues the row (time and operator name taken at the
 * call) and returns; one writer thread inserts queued rows in batches, one
 * transaction per batch, over the kept-open connection. So an alarm burst on
 * the device-callback thread never waits for the disk. Errors are reported
 * through ReportEngineError (to the GUI thread), the rows of a failed batch
 * are lost, as a failed insert loses its row.
 *
 * Log_Time is the local time "%Y/%m/%d %H:%M:%S" of the replaceable clock.
 * Any thread may call every function here.
 */
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

enum LogMajorType : int32_t {
    LOG_MAJOR_ALARM = 1,   ///< alarm log
    LOG_MAJOR_OPERATE = 2, ///< operation log
};

/** Minor types (0 = all kinds of the major type in searches). Alarm: 1 motion,
 *  2 sensor, 3 video loss, 4 PIR, 5 other. Operation: 1 live, 2 PTZ,
 *  3 remote replay, 4 remote backup, 5 remote config, 6 remote control,
 *  7 live snap, 8 replay snap, 9 local record, 10 local config, 11 device
 *  manage, 12 user manage, 13 log search, 14 login, 15 exit. */
using LogMinorType = int32_t;

/** Queues one row: now, the current operator's name, major, minor, content. */
void WriteOperationLog(int32_t major, LogMinorType minor, const std::string& content);

/** The language text id that names a log type (e.g. 2/5 -> 448 "Remote
 *  Config"), -1 for an unknown pair. */
int LogTypeTextId(int32_t major, LogMinorType minor);

namespace orvo::engine {

/** The queue holds at most this many rows; more are dropped and reported. */
constexpr size_t kMaxQueuedLogRows = 100000;

/** Waits until every row queued before the call has been written (or has
 *  failed). True when no row was lost since the previous flush. */
bool FlushOperationLog();
/** Writes what is queued and ends the writer thread (program exit). A later
 *  WriteOperationLog starts it again. */
void ShutdownOperationLog();

/** Local time of UTC seconds as "%Y/%m/%d %H:%M:%S". */
std::string FormatLogTime(int64_t utcSeconds);
/** The cut-off text of the purge: local now minus days whole days. */
std::string LogCutoffTime(int64_t utcSecondsNow, int days);

struct LogRow {
    std::string time;
    std::string user;
    int32_t major = 0;
    int32_t minor = 0;
    std::string content;
};

/** Rows whose Log_Time lies between from and to, both included, in time order. */
bool SearchOperationLog(const std::string& from, const std::string& to, std::vector<LogRow>* out);

/**
 * The retention purge for keeping codes (0 = 1 day, 1 = 15 days, 2 = 30 days,
 * other = never): for the alarm log (major 1), then the operation log
 * (major 2), rows before now minus the period are deleted. With neither log
 * having a period, the database is not touched. True when done.
 */
bool PurgeOperationLog(uint32_t alarmLogCode, uint32_t operationLogCode);
/** The main window's 30-minute purge: the codes from block 0x0F02 of the open
 *  local configuration file. False when it cannot be read. */
bool RunLogRetention();

} // namespace orvo::engine
