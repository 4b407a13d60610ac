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

/** Minor types, per major type; 0 stands for every kind of the major type in
 *  searches. The log search lists them in this order, each list's position
 *  being the minor type (see LogTypeTextId for their texts). */
using LogMinorType = int32_t;

enum : LogMinorType {
    LOG_ALARM_MOTION = 1,
    LOG_ALARM_SENSOR = 2,
    LOG_ALARM_VIDEO_LOSS = 3,
    LOG_ALARM_OTHER = 4, ///< disk events and other alarms
    LOG_ALARM_PIR = 5,
};

enum : LogMinorType {
    LOG_OP_LIVE = 1,
    LOG_OP_PTZ = 2,
    LOG_OP_REMOTE_REPLAY = 3,
    LOG_OP_REMOTE_BACKUP = 4,
    LOG_OP_REMOTE_CONFIG = 5,
    LOG_OP_REMOTE_CONTROL = 6,
    LOG_OP_LIVE_SNAP = 7,
    LOG_OP_REPLAY_SNAP = 8,
    LOG_OP_LOCAL_RECORD = 9,
    LOG_OP_LOCAL_CONFIG = 10,
    LOG_OP_DEVICE_MANAGE = 11,
    LOG_OP_USER_MANAGE = 12,
    LOG_OP_LOG_SEARCH = 13,
    LOG_OP_LOGIN = 14,
    LOG_OP_EXIT = 15,
};

/** Queues one row: now, the current operator's name, major, minor, content. */
void WriteOperationLog(int32_t major, LogMinorType minor, const std::string& content);

/** The language text id that names a log type, -1 for an unknown pair:
 *  alarm 0 899 "All Alarm", 1 379 "Motion", 2 380 "Sensor", 3 331 "Video
 *  Loss", 4 434 "Other Alarm", 5 1041 "PIR"; operation 0 898 "All Operation",
 *  1 346 "Live", 2 343 "PTZ", 3 674 "Remote Replay", 4 675 "Remote Backup",
 *  5 448 "Remote Config", 6 880 "Remote Control", 7 292 "Live Snap", 8 881
 *  "Replay Snap", 9 754 "Local Record", 10 419 "Local Config", 11 420 "Device
 *  Manage", 12 443 "User Manage", 13 657 "Log Search", 14 373 "Login",
 *  15 298 "Exit". */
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

/** One row of C_LOG_INFO. */
struct LogRow {
    std::string time;
    std::string user;
    int32_t major = 0;
    int32_t minor = 0;
    std::string content;
};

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
