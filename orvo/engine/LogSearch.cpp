/*
 * Carries a log search from the view's selections to the rows it lists. MakeLogSearchQuery turns
 * the selections into conditions, LogSearchStatement turns those into SQL with bound values, and
 * SearchOperationLog runs it and copies the result into LogRow items. BuildLogTypeTable and
 * MakeLogListRows then give the rows their numbers and type names. The functions share no state of
 * their own; the query, rows and table are passed along by the caller.
 */
#include "LogSearch.h"

#include "CADODB.h"
#include "CLangTable.h"
#include "UserRight.h"
#include "os/TextField.h"

#include <cstdlib>

namespace orvo::engine {
namespace {

// A cell's text, moved out of the result; NULL reads as "".
std::string TakeText(platform::db::Value* cell) {
    if (auto* text = std::get_if<std::string>(cell))
        return std::move(*text);
    if (auto* number = std::get_if<int64_t>(cell))
        return std::to_string(*number);
    return {};
}

// A cell's number; NULL reads as 0, a text as its leading number.
int64_t CellInt(const platform::db::Value& cell) {
    // SQLite types belong to values, not columns, so an integer column can still deliver text;
    // "12abc" reads as 12 and text without a leading number as 0.
    if (auto* number = std::get_if<int64_t>(&cell))
        return *number;
    if (auto* text = std::get_if<std::string>(&cell))
        return std::strtoll(text->c_str(), nullptr, 10);
    return 0;
}

} // namespace

LogSearchQuery MakeLogSearchQuery(std::string_view currentUser, int userSelection,
                                  std::string_view userText, int logTypeSelection,
                                  int typeSelection, std::string from, std::string to) {
    LogSearchQuery query;
    query.from = std::move(from);
    query.to = std::move(to);
    // The name restriction is decided before the user box is looked at, so a selection there
    // cannot widen the search of an ordinary user.
    if (!IsAdminName(currentUser))
        query.user = std::string(currentUser);
    else if (userSelection > 0)
        query.user = std::string(userText);
    if (logTypeSelection == 1 || logTypeSelection == 2) {
        query.major = logTypeSelection == 1 ? LOG_MAJOR_ALARM : LOG_MAJOR_OPERATE;
        // The minor type is kept only together with a major one, since the same number means
        // different things in the two logs: 1 is motion in the alarm log and live view in the
        // operation log.
        query.minor = typeSelection > 0 ? typeSelection : 0;
    }
    return query;
}

// Each placeholder is added in the same step as its value, so the two stay in the same order. A
// query with user, major 2 and minor 14 yields five placeholders and five values.
std::string LogSearchStatement(const LogSearchQuery& query,
                               std::vector<platform::db::Value>* values) {
    std::string sql = "SELECT Log_Time, Log_Operate_User, Log_Major_Type, Log_Minor_Type,"
                      " Log_Content FROM C_LOG_INFO WHERE Log_Time >= ? AND Log_Time <= ?";
    values->clear();
    values->reserve(5); // no reallocation while the values are added
    values->emplace_back(query.from);
    values->emplace_back(query.to);
    if (query.user) {
        sql += " AND Log_Operate_User = ? COLLATE NOCASE";
        values->emplace_back(*query.user);
    }
    if (query.major != 0) {
        sql += " AND Log_Major_Type = ?";
        values->emplace_back(static_cast<int64_t>(query.major));
        if (query.minor != 0) {
            sql += " AND Log_Minor_Type = ?";
            values->emplace_back(static_cast<int64_t>(query.minor));
        }
    }
    // Times have a resolution of one second, so rowid settles the order within a second.
    return sql + " ORDER BY Log_Time, rowid";
}

bool SearchOperationLog(const LogSearchQuery& query, std::vector<LogRow>* out) {
    // Rows still waiting in the writer's queue would otherwise be absent from the result.
    FlushOperationLog();
    std::vector<platform::db::Value> values;
    const std::string sql = LogSearchStatement(query, &values);
    CADODB db;
    if (!db.OpenLogDatabase())
        return false;
    auto rs = db.Query(sql, values);
    if (!rs)
        return false;
    const int columns[5] = {rs->Column("Log_Time"), rs->Column("Log_Operate_User"),
                            rs->Column("Log_Major_Type"), rs->Column("Log_Minor_Type"),
                            rs->Column("Log_Content")};
    // A missing column gives a negative index, which must not reach the cell accesses below. Up to
    // this point *out is untouched, which keeps the promise made for failures.
    for (int c : columns)
        if (c < 0)
            return false;
    out->clear();
    out->reserve(rs->RowCount());
    for (auto& cells : rs->rows) {
        LogRow row;
        row.time = TakeText(&cells[columns[0]]);
        row.user = TakeText(&cells[columns[1]]);
        row.major = static_cast<int32_t>(CellInt(cells[columns[2]]));
        row.minor = static_cast<int32_t>(CellInt(cells[columns[3]]));
        row.content = TakeText(&cells[columns[4]]);
        out->push_back(std::move(row));
    }
    return true;
}

bool SearchOperationLog(const std::string& from, const std::string& to, std::vector<LogRow>* out) {
    LogSearchQuery query;
    query.from = from;
    query.to = to;
    return SearchOperationLog(query, out);
}

LogTypeTable BuildLogTypeTable() {
    LogTypeTable table;
    const CLangTable* lang = CLangTable::Instance();
    size_t row = 0;
    // Minor types are counted up until LogTypeTextId returns -1, giving 6 + 16 = 22 rows. The
    // table has exactly kLogTypeCount entries and row is not checked, so a new log type needs that
    // constant raised too.
    for (int32_t major : {LOG_MAJOR_ALARM, LOG_MAJOR_OPERATE})
        for (int32_t minor = 0; LogTypeTextId(major, minor) >= 0; ++minor) {
            LogTypeEntry& entry = table[row++];
            entry.major = static_cast<uint32_t>(major);
            entry.minor = static_cast<uint32_t>(minor);
            platform::os::SetFieldCut(entry.text, sizeof entry.text,
                                      lang->GetText(LogTypeTextId(major, minor)));
        }
    return table;
}

std::string_view LogTypeText(const LogTypeTable& table, int32_t major, int32_t minor) {
    for (const LogTypeEntry& entry : table)
        if (static_cast<int64_t>(entry.major) == major &&
            static_cast<int64_t>(entry.minor) == minor)
            return platform::os::FieldText(entry.text, sizeof entry.text);
    return {};
}

std::vector<LogListRow> MakeLogListRows(const std::vector<LogRow>& rows,
                                        const LogTypeTable& table) {
    std::vector<LogListRow> list;
    list.reserve(rows.size());
    for (const LogRow& row : rows) {
        LogListRow item;
        // The item is not in the list yet, so size() + 1 is its number: the first row gets "1".
        item.number = std::to_string(list.size() + 1);
        item.user = row.user;
        item.type = std::string(LogTypeText(table, row.major, row.minor));
        item.time = row.time;
        item.details = row.content;
        list.push_back(std::move(item));
    }
    return list;
}

} // namespace orvo::engine
