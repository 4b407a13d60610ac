#pragma once
/**
 * The log search over C_LOG_INFO of config/SysLog.db: the conditions the log
 * search view picks, the query, the log-type table that names the rows'
 * types, and the rows as the view lists them (LogExport.h writes them out).
 *
 * Every value of a search (times, user name, types) is bound; the statement
 * text comes only from fixed pieces. Any thread; database errors are reported
 * through ReportEngineError.
 */
#include "OperationLog.h"
#include "db/SqliteDatabase.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace orvo::engine {

/** What a search asks for. Times are "%Y/%m/%d %H:%M:%S" texts, both included. */
struct LogSearchQuery {
    std::string from;
    std::string to;
    std::optional<std::string> user; ///< Log_Operate_User in any letter case; none: every user
    int32_t major = 0;               ///< LogMajorType; 0: both logs
    LogMinorType minor = 0;          ///< with a major type: that kind only; 0: every kind
};

/**
 * The conditions of the log search view's selections.
 * - currentUser: the current user's name as typed at login. Any name but
 *   exactly "admin" searches its own rows only, whatever the user box shows.
 * - userSelection / userText: the user box; for "admin", entry 0 ("All
 *   User") means every user, any other entry that user.
 * - logTypeSelection: 0 all types, 1 alarm log, 2 operation log.
 * - typeSelection: the type box's entry, which is the minor type (0: all).
 */
LogSearchQuery MakeLogSearchQuery(std::string_view currentUser, int userSelection,
                                  std::string_view userText, int logTypeSelection,
                                  int typeSelection, std::string from, std::string to);

/** The statement of a query and its values, in order (pure). */
std::string LogSearchStatement(const LogSearchQuery& query,
                               std::vector<platform::db::Value>* values);

/** The rows of the query in time order (rows of one second in the order they
 *  were written). False when the database fails (*out unchanged). Rows queued
 *  by WriteOperationLog before the call are written first. */
bool SearchOperationLog(const LogSearchQuery& query, std::vector<LogRow>* out);
/** Every row whose Log_Time lies between from and to, both included. */
bool SearchOperationLog(const std::string& from, const std::string& to, std::vector<LogRow>* out);

/** One row of the log-type table: a type pair and its text (a longer language
 *  text is cut to 63 bytes at a character boundary). */
struct LogTypeEntry {
    uint32_t major = 0;
    uint32_t minor = 0;
    char text[64] = {};
};

/** Rows 0 to 5: the alarm log's minor types 0 to 5; rows 6 to 21: the
 *  operation log's minor types 0 to 15. */
constexpr size_t kLogTypeCount = 22;
constexpr size_t kAlarmLogTypeCount = 6;
using LogTypeTable = std::array<LogTypeEntry, kLogTypeCount>;

/** The table with the texts of the language now loaded (CLangTable). */
LogTypeTable BuildLogTypeTable();
/** The text of the first row with both types; empty when none has them. */
std::string_view LogTypeText(const LogTypeTable& table, int32_t major, int32_t minor);

/** A row of the view's list: the texts of its columns 1 to 5. */
struct LogListRow {
    std::string number; ///< "1", "2", ... in list order
    std::string user;
    std::string type; ///< the log-type table's text, empty for an unknown pair
    std::string time;
    std::string details;
};

/** The list rows of search results, numbered from 1. */
std::vector<LogListRow> MakeLogListRows(const std::vector<LogRow>& rows, const LogTypeTable& table);

} // namespace orvo::engine
