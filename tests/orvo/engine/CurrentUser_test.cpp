/*
 * Runs the login check of the process-wide CurrentUser object against a real user table in a
 * private folder, and compares the record it hands out with the rows in the table. A check needs
 * SetCredentials first; an accepted name then reaches the test, with its level, mask and count, as
 * a copy through GetRecord, while the table is read back over a connection of its own. The object
 * lives on from test to test, so the tests rely on the fixture's teardown to empty its credentials
 * and record.
 */
#include "DatabaseFixture.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"

#include <gtest/gtest.h>

#include <atomic>
#include <cstring>
#include <thread>

using namespace orvo::engine;
using namespace engine_tests;
using platform::db::Value;

namespace {

using Rows = std::vector<std::vector<Value>>;

// Rowid order gives two snapshots the same row order, so they can be compared with ==. After a
// failed query the result is empty and the test goes on, marked as failed.
Rows UserTable() {
    CADODB db;
    EXPECT_TRUE(db.OpenUserDatabase());
    auto rs = db.Query("SELECT * FROM C_USER_CONFIG_INFO ORDER BY rowid");
    EXPECT_TRUE(rs);
    return rs ? rs->rows : Rows{};
}

UserAccount Account(const std::string& name) {
    UserAccount account;
    bool found = false;
    EXPECT_TRUE(FindUserAccount(name, &account, &found));
    EXPECT_TRUE(found) << name;
    return account;
}

CurrentUserRecord Record() {
    CurrentUserRecord record;
    std::memset(record.userName, 0x55, sizeof record.userName); // GetRecord must write them
    std::memset(record.userPassword, 0x55, sizeof record.userPassword);
    record.User_Level = record.User_Right = record.User_Login = 0x55555555;
    EXPECT_TRUE(CurrentUser::Instance()->GetRecord(&record));
    return record;
}

// Looks at the whole array and not just up to the first zero, so that a password tail behind a
// terminator is found too.
bool PasswordFieldIsZero(const CurrentUserRecord& record) {
    for (char c : record.userPassword)
        if (c != 0)
            return false;
    return true;
}

// Leaves out the password, which the login table tests by itself, and compares names only up to
// their terminator, so bytes behind it make no difference. Both names must be terminated.
bool SameRecord(const CurrentUserRecord& a, const CurrentUserRecord& b) {
    return a.User_Level == b.User_Level && a.User_Right == b.User_Right &&
           a.User_Login == b.User_Login && std::strcmp(a.userName, b.userName) == 0;
}

class CurrentUserTest : public DatabaseTest {};

} // namespace

// The login check, case by case, in order over one table of an older build.
// After each case the record carries no password; a failure changes neither
// the record nor the table.
TEST_F(CurrentUserTest, CheckLoginTable) {
    // The key of this table compares case-sensitively, which lets bob and Bob stand side by side.
    // The nulls in rights, count and level each have a case below.
    MakeLegacyUserDatabase(
        Config() / "SysDB.db",
        {{std::string("admin"), MakeStoredPassword("adm1n"), int64_t(0), int64_t(ALL_USER_RIGHTS),
          int64_t(0)},
         {std::string("bob"), MakeStoredPassword("pw"), int64_t(4), int64_t(NEW_USER_RIGHTS),
          int64_t(0)},
         {std::string("Bob"), MakeStoredPassword("pw"), int64_t(4), int64_t(NEW_USER_RIGHTS),
          int64_t(0)},
         {std::string("carol"), MakeStoredPassword("c"), int64_t(4), Value{}, int64_t(3)},
         {std::string("empty"), std::string(), int64_t(4), int64_t(5), int64_t(0)},
         {std::string("clear"), std::string("plain'pw"), int64_t(2), int64_t(7), Value{}},
         {std::string("nolevel"), MakeStoredPassword("n"), Value{}, int64_t(9), int64_t(1)}});

    struct Case {
        const char* what;
        std::string name;
        std::string password;
        bool ok;
        uint32_t level, rights, login; // the record after a success
    };
    const std::string longText(100, 'p');
    // The order counts, because the cases share one table. The login value is the count before the
    // login: admin starts at 0, so the first success expects 0 and leaves 1 in the table, which
    // the second success then expects.
    const Case cases[] = {
        {"unknown name", "nobody", "x", false, 0, 0, 0},
        {"two rows in other cases", "bob", "pw", false, 0, 0, 0},
        {"the other of the two", "Bob", "pw", false, 0, 0, 0},
        {"wrong password", "admin", "wrong", false, 0, 0, 0},
        {"name in another case; old level 0 reads 1", "ADMIN", "adm1n", true, 1, ALL_USER_RIGHTS,
         0},
        {"second login counts on", "admin", "adm1n", true, 1, ALL_USER_RIGHTS, 1},
        {"null rights give the mask 0", "carol", "c", true, 4, 0, 3},
        {"empty stored password refuses another", "empty", "x", false, 0, 0, 0},
        {"empty stored password takes the empty one", "empty", "", true, 4, 5, 0},
        {"then its stored form still refuses another", "empty", "x", false, 0, 0, 0},
        {"and takes the empty one", "empty", "", true, 4, 5, 1},
        {"clear stored password, wrong", "clear", "plain", false, 0, 0, 0},
        {"clear stored password, right; null count", "clear", "plain'pw", true, 2, 7, 0},
        {"migrated: right again", "clear", "plain'pw", true, 2, 7, 1},
        {"null level reads 0", "nolevel", "n", true, 0, 9, 1},
        {"password of 100 characters", "admin", longText, false, 0, 0, 0},
        {"name of 100 characters", longText, "adm1n", false, 0, 0, 0},
    };
    CurrentUser* user = CurrentUser::Instance();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        const CurrentUserRecord before = Record();
        const Rows tableBefore = UserTable();
        ASSERT_TRUE(user->SetCredentials(c.name, c.password));
        ASSERT_EQ(user->CheckLogin(), c.ok);
        const CurrentUserRecord after = Record();
        EXPECT_TRUE(PasswordFieldIsZero(after));
        if (!c.ok) {
            EXPECT_TRUE(SameRecord(before, after));
            EXPECT_EQ(UserTable(), tableBefore);
            continue;
        }
        EXPECT_STREQ(after.userName, c.name.c_str()); // as typed, not as stored
        EXPECT_EQ(after.User_Level, c.level);
        EXPECT_EQ(after.User_Right, c.rights);
        EXPECT_EQ(after.User_Login, c.login);
        // For carol the record says 3 and the table 4. The lookup takes the name as typed, so for
        // ADMIN it must find the row stored as admin.
        EXPECT_EQ(Account(c.name).loginCount, c.login + 1);
    }
    // The clear password was replaced by its stored form in the same statement
    // as the count; the two rows of "bob" were never touched.
    EXPECT_TRUE(IsPasswordHash(Account("clear").storedPassword));
    EXPECT_TRUE(IsPasswordHash(Account("empty").storedPassword));
    for (const auto& row : UserTable()) {
        if (std::get<std::string>(row[0]) == "bob" || std::get<std::string>(row[0]) == "Bob") {
            EXPECT_EQ(std::get<int64_t>(row[4]), 0);
        }
    }
    // GTEST_SKIP leaves the test at once, so the checks that need no outside tool stand before it.
    if (!HaveSqlite3Tool())
        GTEST_SKIP() << "sqlite3 tool not installed";
    // One line of output settles two things: admin, created with level 0, now holds 1, and no
    // other row is left at 0. The null level of nolevel does not appear, because in SQL NULL = 0
    // is not true.
    EXPECT_EQ(Sqlite3(Config() / "SysDB.db",
                      "SELECT User_Name, User_Level FROM C_USER_CONFIG_INFO WHERE User_Level = 0 OR"
                      " User_Name = 'admin'"),
              "admin|1\n");
}

TEST_F(CurrentUserTest, PasswordIsUsedOnceThenWiped) {
    ASSERT_TRUE(AddUserAccount("op", "secret", USER_LEVEL_USUAL));
    CurrentUser* user = CurrentUser::Instance();
    user->SetCredentials("op", "secret");
    ASSERT_TRUE(user->Login());
    EXPECT_TRUE(PasswordFieldIsZero(Record()));
    // The password went with the check: another check has only the empty one.
    EXPECT_FALSE(user->CheckLogin());
    user->SetCredentials("op", "wrong");
    EXPECT_FALSE(user->CheckLogin());
    user->SetCredentials("op", "secret");
    EXPECT_TRUE(user->CheckLogin());
    // Login read the count 0 and raised it to 1; the two refused checks left it there, so the last
    // check reads 1.
    EXPECT_EQ(Record().User_Login, 1u);
    EXPECT_TRUE(user->HasRight(RIGHT_LIVE | RIGHT_LOG_SEARCH));
    EXPECT_FALSE(user->HasRight(RIGHT_TALK));
    // Asking for no right must be refused. A bare test such as (held & asked) == asked would grant
    // it, as 0 == 0.
    EXPECT_FALSE(user->HasRight(0));
}

// The record of a new object grants nothing; a name given to SetCredentials
// shows only once a check has accepted it.
TEST_F(CurrentUserTest, NameAndMaskChangeTogether) {
    EXPECT_STREQ(Record().userName, "");
    EXPECT_EQ(Record().User_Right, 0u);
    ASSERT_TRUE(AddUserAccount("op", "pw", USER_LEVEL_USUAL));
    CurrentUser::Instance()->SetCredentials("op", "pw");
    EXPECT_STREQ(Record().userName, "");
    ASSERT_TRUE(CurrentUser::Instance()->CheckLogin());
    CurrentUser::Instance()->SetCredentials("admin", "wrong");
    EXPECT_FALSE(CurrentUser::Instance()->CheckLogin());
    EXPECT_STREQ(Record().userName, "op");
    EXPECT_EQ(Record().User_Right, NEW_USER_RIGHTS);
}

// Another thread copies the record while two accounts log in in turn: every
// copy is one account's name with that account's mask.
TEST_F(CurrentUserTest, CopiesNeverMixTwoAccounts) {
    ASSERT_TRUE(AddUserAccount("alice", "a", USER_LEVEL_USUAL));
    ASSERT_TRUE(AddUserAccount("bob", "b", USER_LEVEL_USUAL));
    // 0x4503 is 17667, the mask of a new account. The two masks must differ, or a copy with one
    // name and the other mask would pass as good.
    ASSERT_TRUE(SetUserRights("alice", 0x4503));
    ASSERT_TRUE(SetUserRights("bob", 0x1));
    std::atomic<bool> done{false};
    std::atomic<int> copies{0}, mixed{0};
    std::thread reader([&] {
        while (!done.load()) {
            CurrentUserRecord r;
            CurrentUser::Instance()->GetRecord(&r);
            const std::string name = r.userName;
            // The empty record is a good copy too: the reader may run before the first login is
            // accepted.
            const bool good = (name.empty() && r.User_Right == 0) ||
                              (name == "alice" && r.User_Right == 0x4503) ||
                              (name == "bob" && r.User_Right == 0x1);
            mixed += !good || !PasswordFieldIsZero(r);
            ++copies;
        }
    });
    for (int i = 0; i < 20; ++i) {
        CurrentUser::Instance()->SetCredentials("alice", "a");
        EXPECT_TRUE(CurrentUser::Instance()->CheckLogin());
        CurrentUser::Instance()->SetCredentials("bob", "b");
        EXPECT_TRUE(CurrentUser::Instance()->CheckLogin());
    }
    done = true;
    reader.join();
    // Without at least one copy, a mixed count of 0 would prove nothing.
    EXPECT_GT(copies.load(), 0);
    EXPECT_EQ(mixed.load(), 0);
}

// The seam's record is copied whole: fields terminated, name cut at 63 bytes.
TEST_F(CurrentUserTest, SetRecordSeam) {
    CurrentUserRecord record;
    record.User_Level = USER_LEVEL_ADMINISTRATOR;
    record.User_Right = NEW_USER_RIGHTS;
    record.User_Login = 3;
    std::memset(record.userName, 'n', sizeof record.userName); // no terminator
    std::memset(record.userPassword, 'p', sizeof record.userPassword);
    CurrentUser::Instance()->SetRecord(record);
    const CurrentUserRecord out = Record();
    EXPECT_EQ(out.User_Level, 1u);
    EXPECT_EQ(out.User_Right, 17667u);
    EXPECT_EQ(out.User_Login, 3u);
    // The field was full of 'n', so a length one below its size shows that just the last byte gave
    // way to the terminator.
    EXPECT_EQ(std::strlen(out.userName), sizeof out.userName - 1);
    EXPECT_TRUE(PasswordFieldIsZero(out));
}
