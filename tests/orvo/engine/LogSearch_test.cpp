/*
 * Follows a log search from the view's selections to the rows of the list. MakeLogSearchQuery
 * turns selections into conditions, LogSearchStatement turns those into SQL with bound values,
 * SearchOperationLog returns the matching rows, and MakeLogListRows gives them numbers and type
 * texts. The LogSearchQuery tests work on the query and statement alone; the LogSearchTest fixture
 * adds a database and language table 1033, which the type texts are read from.
 */
#include "DatabaseFixture.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/LogSearch.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

using namespace orvo::engine;
using namespace engine_tests;

namespace {

class LogSearchTest : public DatabaseTest {
protected:
    void SetUp() override {
        // The base fixture is set up first and torn down last, so the language table lives inside
        // the database's lifetime.
        DatabaseTest::SetUp();
        ASSERT_TRUE(CLangTable::Instance()->Load(1033));
    }
    void TearDown() override {
        CLangTable::DestroyInstance();
        DatabaseTest::TearDown();
    }
    // Rows straight into the table, in the order given.
    void Seed(const std::vector<LogRow>& rows) {
        // The databases are ensured before the log is opened, since the inserts below need
        // C_LOG_INFO to exist. A failed ASSERT here leaves only Seed, not the calling test.
        ASSERT_TRUE(CADODB::EnsureLocalDatabases());
        CADODB db;
        ASSERT_TRUE(db.OpenLogDatabase());
        // The values are positional: time, user, major, minor, content. One insert per row keeps
        // the vector's order, which the same-second expectations rely on.
        for (const LogRow& r : rows)
            ASSERT_TRUE(
                db.Execute("INSERT INTO C_LOG_INFO VALUES (?, ?, ?, ?, ?)",
                           {r.time, r.user, int64_t(r.major), int64_t(r.minor), r.content}));
    }
    std::vector<std::string> Contents(const LogSearchQuery& query) {
        std::vector<LogRow> rows;
        // EXPECT rather than ASSERT, because a fatal assertion can only return from a void
        // function.
        EXPECT_TRUE(SearchOperationLog(query, &rows));
        std::vector<std::string> out;
        for (const LogRow& r : rows)
            out.push_back(r.content);
        return out;
    }
};

// Year first, zero-padded and of fixed width, so comparing these texts as strings gives the same
// order as comparing the times.
const std::string kFrom = "2011/03/02 00:00:00", kTo = "2011/03/02 23:59:59";

} // namespace

// The view's selections to conditions: only exactly "admin" may pick among
// users; everyone else searches their own name.
TEST(LogSearchQuery, ConditionsOfTheSelections) {
    struct Case {
        const char* current;
        // For "admin", 0 means no user condition and another index takes userText; for other users
        // both are ignored.
        int userSelection;
        const char* userText;
        // logType 0 is no type condition, 1 alarms, 2 operations; type is the minor number within
        // it, where 0 means the whole group.
        int logType, type;
        // nullopt expects no user condition, which differs from a condition on an empty name.
        std::optional<std::string> user;
        int32_t major, minor;
    };
    const Case cases[] = {
        {"admin", 0, "All User", 0, 0, std::nullopt, 0, 0},
        {"admin", 2, "bob", 0, 0, std::string("bob"), 0, 0},
        {"bob", 0, "bob", 0, 0, std::string("bob"), 0, 0},
        {"bob", 3, "admin", 0, 0, std::string("bob"), 0, 0}, // the box cannot widen it
        {"ADMIN", 0, "All User", 0, 0, std::string("ADMIN"), 0, 0},
        {"admin", 0, "All User", 1, 0, std::nullopt, 1, 0},   // all alarms
        {"admin", 0, "All User", 1, 5, std::nullopt, 1, 5},   // PIR
        {"admin", 0, "All User", 2, 14, std::nullopt, 2, 14}, // one operation
        {"admin", 0, "All User", 0, 3, std::nullopt, 0, 0},   // type box hidden
    };
    for (const Case& c : cases) {
        const LogSearchQuery q = MakeLogSearchQuery(c.current, c.userSelection, c.userText,
                                                    c.logType, c.type, kFrom, kTo);
        SCOPED_TRACE(std::string(c.current) + "/" + c.userText);
        EXPECT_EQ(q.user, c.user);
        EXPECT_EQ(q.major, c.major);
        EXPECT_EQ(q.minor, c.minor);
        EXPECT_EQ(q.from, kFrom);
        EXPECT_EQ(q.to, kTo);
    }
}

// Every value is bound: the statement text holds none of them.
TEST(LogSearchQuery, EveryValueIsBound) {
    LogSearchQuery q;
    q.from = "2011/03/02 00:00:00";
    q.to = "2011/03/02 23:59:59";
    // The quotes and the SQL inside this name would show up in the statement text if it were
    // pasted in rather than bound.
    q.user = "O'Brien\"; DROP TABLE C_LOG_INFO; --";
    q.major = 1;
    q.minor = 5;
    std::vector<platform::db::Value> values;
    const std::string sql = LogSearchStatement(q, &values);
    EXPECT_EQ(std::count(sql.begin(), sql.end(), '?'), 5);
    // The values must stand in the order of the placeholders: range start, range end, user, major,
    // minor.
    EXPECT_EQ(values,
              (std::vector<platform::db::Value>{q.from, q.to, *q.user, int64_t(1), int64_t(5)}));
    EXPECT_EQ(sql.find("O'Brien"), std::string::npos);
    EXPECT_EQ(sql.find("2011"), std::string::npos);
    EXPECT_NE(sql.find("Log_Operate_User = ? COLLATE NOCASE"), std::string::npos);
    // A minor type without a major type is no condition.
    LogSearchQuery loose;
    // The vector still holds the five values from above, so a size of 2 also shows that the call
    // replaces its content instead of appending. Only the two range ends remain.
    loose.minor = 3;
    LogSearchStatement(loose, &values);
    EXPECT_EQ(values.size(), 2u);
}

TEST_F(LogSearchTest, ConditionsAgainstASeededLog) {
    // The last two rows lie one second before and right after the searched day, so a wrong bound
    // would let them in.
    Seed({
        {"2011/03/02 10:00:00", "admin", 2, 14, "login admin"},
        {"2011/03/02 09:00:00", "Bob", 2, 14, "login Bob"}, // written out of time order
        {"2011/03/02 11:00:00", "bob", 1, 5, "pir bob"},
        {"2011/03/02 11:00:00", "bob", 1, 4, "disk bob"},
        {"2011/03/02 12:00:00", "O'Brien", 2, 1, "live quote"},
        {"2011/03/01 23:59:59", "bob", 1, 1, "yesterday"},
        {"2011/03/03 00:00:00", "bob", 1, 1, "tomorrow"},
    });
    auto query = [](const char* current, int userSelection, const char* userText, int logType,
                    int type) {
        return MakeLogSearchQuery(current, userSelection, userText, logType, type, kFrom, kTo);
    };
    using V = std::vector<std::string>;
    // Sorted by time, so 09:00 comes before 10:00 although it was inserted later; the two rows of
    // 11:00:00 keep their insertion order.
    EXPECT_EQ(Contents(query("admin", 0, "All User", 0, 0)),
              (V{"login Bob", "login admin", "pir bob", "disk bob", "live quote"}));
    // The name matches in any letter case, so "bob" also finds the row written as "Bob".
    EXPECT_EQ(Contents(query("admin", 1, "bob", 0, 0)), (V{"login Bob", "pir bob", "disk bob"}));
    EXPECT_EQ(Contents(query("bob", 0, "bob", 0, 0)), (V{"login Bob", "pir bob", "disk bob"}));
    // "ADMIN" is not exactly "admin", so it searches its own name; that condition ignores case and
    // finds admin's row, but nobody else's.
    EXPECT_EQ(Contents(query("ADMIN", 0, "All User", 0, 0)), (V{"login admin"}));
    EXPECT_EQ(Contents(query("admin", 0, "All User", 1, 0)), (V{"pir bob", "disk bob"}));
    EXPECT_EQ(Contents(query("admin", 0, "All User", 1, 5)), (V{"pir bob"}));
    EXPECT_EQ(Contents(query("admin", 0, "All User", 2, 14)), (V{"login Bob", "login admin"}));
    EXPECT_EQ(Contents(query("admin", 3, "O'Brien", 0, 0)), (V{"live quote"}));
    // The whole name must match; a leading part such as "O'" finds nothing.
    EXPECT_EQ(Contents(query("admin", 3, "O'", 0, 0)), V{});
    // The range includes both ends.
    LogSearchQuery edges;
    // These ends equal the times of the "yesterday" and "tomorrow" rows. User and types stay
    // unset, so the seven seeded rows all match.
    edges.from = "2011/03/01 23:59:59";
    edges.to = "2011/03/03 00:00:00";
    EXPECT_EQ(Contents(edges).size(), 7u);
    edges.from = "2011/03/04 00:00:00";
    edges.to = "2011/03/05 00:00:00";
    EXPECT_EQ(Contents(edges), V{});
}

// Rows queued by the writer are part of the next search; rows of the same
// second keep the order they were written in.
TEST_F(LogSearchTest, QueuedRowsAndSameSecondOrder) {
    // Puts the clock inside the range from kFrom to kTo, so the rows written below fall within the
    // search.
    SetClock(2011, 3, 2, 8, 0, 0);
    CurrentUserRecord user;
    std::strcpy(user.userName, "admin");
    CurrentUser::Instance()->SetRecord(user);
    for (int i = 0; i < 50; ++i)
        WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LOG_SEARCH, std::to_string(i));
    std::vector<LogRow> rows;
    // Nothing waits between the last write and this call, so the search itself has to take in rows
    // still queued. Selection 0 as "admin" sets no user condition.
    ASSERT_TRUE(SearchOperationLog(
        MakeLogSearchQuery("admin", 0, "", 2, LOG_OP_LOG_SEARCH, kFrom, kTo), &rows));
    // Fatal, because the loop below indexes 50 rows.
    ASSERT_EQ(rows.size(), 50u);
    // Sorting by content would put "10" before "2", so this passes only if the writing order is
    // kept.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(rows[i].content, std::to_string(i));
}

TEST_F(LogSearchTest, LogTypeTable) {
    EXPECT_EQ(LogTypeTextId(LOG_MAJOR_ALARM, LOG_ALARM_OTHER), 434);
    EXPECT_EQ(LogTypeTextId(LOG_MAJOR_ALARM, LOG_ALARM_PIR), 1041);
    EXPECT_EQ(LogTypeTextId(LOG_MAJOR_OPERATE, LOG_OP_REMOTE_CONFIG), 448);
    // Alarm minors run from 0 to 5 and operation minors from 0 to 15, so 6 here and 16 below are
    // the first values past the end.
    EXPECT_EQ(LogTypeTextId(LOG_MAJOR_ALARM, 6), -1);
    EXPECT_EQ(LogTypeTextId(LOG_MAJOR_OPERATE, 16), -1);
    EXPECT_EQ(LogTypeTextId(3, 0), -1);
    EXPECT_EQ(LogTypeTextId(1, -1), -1);

    const LogTypeTable table = BuildLogTypeTable();
    const char* texts[kLogTypeCount] = {
        "All Alarm",     "Motion",        "Sensor",         "Video Loss",  "Other Alarm",
        "PIR",           "All Operation", "Live",           "PTZ",         "Remote Replay",
        "Remote Backup", "Remote Config", "Remote Control", "Live Snap",   "Replay Snap",
        "Local Record",  "Local Config",  "Device Manage",  "User Manage", "Log Search",
        "Login",         "Exit"};
    for (size_t i = 0; i < kLogTypeCount; ++i) {
        // The table is flat, alarms first, and the minor number starts again at 0 with the
        // operations: index 20 is "Login", 20 - 6 = minor 14.
        const bool alarm = i < kAlarmLogTypeCount;
        EXPECT_EQ(table[i].major, alarm ? 1u : 2u) << i;
        EXPECT_EQ(table[i].minor, alarm ? i : i - kAlarmLogTypeCount) << i;
        EXPECT_STREQ(table[i].text, texts[i]) << i;
    }
    EXPECT_EQ(LogTypeText(table, 1, 5), "PIR");
    // The view's own texts around the table.
    const CLangTable* lang = CLangTable::Instance();
    EXPECT_EQ(lang->GetText(357), "Export");
    EXPECT_EQ(lang->GetText(894), "All User");
    EXPECT_EQ(lang->GetText(896), "All Type");
    EXPECT_EQ(lang->GetText(897), "Operation Type");
    EXPECT_EQ(lang->GetText(7), "Start PIR Alarm");
    EXPECT_EQ(lang->GetText(8), "Stop PIR Alarm");
    // An unknown pair gives an empty text where LogTypeTextId gives -1.
    EXPECT_EQ(LogTypeText(table, 2, 16), "");
    EXPECT_EQ(LogTypeText(table, 0, 0), "");

    // The pair 9, 9 is in no group, yet its row must stay in the list with its other columns
    // filled. Numbers count from 1 in row order.
    const std::vector<LogRow> rows = {{"t1", "admin", 2, 14, "a"}, {"t2", "bob", 9, 9, "b"}};
    const std::vector<LogListRow> list = MakeLogListRows(rows, table);
    ASSERT_EQ(list.size(), 2u);
    EXPECT_EQ(list[0].number, "1");
    EXPECT_EQ(list[0].type, "Login");
    EXPECT_EQ(list[1].number, "2");
    EXPECT_EQ(list[1].type, ""); // an unknown pair: empty column
    EXPECT_EQ(list[1].user, "bob");
    EXPECT_EQ(list[1].time, "t2");
    EXPECT_EQ(list[1].details, "b");
}
