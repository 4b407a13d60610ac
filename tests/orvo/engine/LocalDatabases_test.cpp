/*
 * Tests password storage, user accounts and the operation log, the last two on real SQLite files
 * in a private folder. The hash tests need no database and set the process-wide iteration count
 * themselves; the others take it from the fixture, which also collects the reported errors. Log
 * tests set the clock, write rows, wait for FlushOperationLog to succeed and only then search or
 * purge, since the stamps decide what is found. The database files come into being on first use,
 * so a setting or an obstacle has to be in place before the first call.
 */
#include "DatabaseFixture.h"
#include "orvo/engine/LogSearch.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdio>
#include <cstring>
#include <ctime>
#include <fstream>
#include <mutex>
#include <thread>

using namespace orvo::engine;
using namespace engine_tests;

namespace {

// The width of two keeps leading zeros, so a byte of 5 gives "05" and the text has exactly two
// digits for each byte. The buffer holds these and the terminator.
std::string Hex(const std::vector<uint8_t>& b) {
    std::string s;
    char buf[3];
    for (uint8_t x : b)
        std::snprintf(buf, sizeof buf, "%02x", x), s += buf;
    return s;
}

} // namespace

TEST(PasswordHash, KnownVectors) {
    const std::string abc = "abc";
    EXPECT_EQ(Hex(Sha256(reinterpret_cast<const uint8_t*>(abc.data()), abc.size())),
              "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
    // Empty input may come as a null pointer with length 0 and still has a defined hash.
    EXPECT_EQ(Hex(Sha256(nullptr, 0)),
              "e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855");
    const std::vector<uint8_t> salt = {'s', 'a', 'l', 't'};
    EXPECT_EQ(Hex(Pbkdf2HmacSha256("password", salt, 1, 32)),
              "120fb6cffcf8b32c43e7225256c4f837a86548c92ccc35480805987cb70be17b");
    // Same password and salt as above: only the iteration count differs, so equal results would
    // mean that it is ignored.
    EXPECT_EQ(Hex(Pbkdf2HmacSha256("password", salt, 4096, 32)),
              "c5e478d59288c841aa530db6845c4c8d962893a001ce4e11a4963873aa98134a");
    // A key longer than the block size, output over two blocks.
    const std::string s2 = "saltSALTsaltSALTsaltSALTsaltSALTsalt";
    // One SHA-256 output has 32 bytes, so 40 bytes take all of the first and 8 of the second.
    EXPECT_EQ(Hex(Pbkdf2HmacSha256("passwordPASSWORDpassword",
                                   std::vector<uint8_t>(s2.begin(), s2.end()), 4096, 40)),
              "348c89dbcbd32b2f32d814b8116e84cf2b17347ebc1800181c4e2a1fb8dd53e1c635518c7dac47e9");
}

TEST(PasswordHash, StoredForm) {
    // This test has no fixture to restore the count, so it sets the default again at its end;
    // otherwise later tests in the process would hash with 100 iterations.
    SetPasswordHashIterations(100);
    const std::string a = MakeStoredPassword("secret");
    const std::string b = MakeStoredPassword("secret");
    EXPECT_NE(a, b); // fresh salt each time
    EXPECT_TRUE(IsPasswordHash(a));
    EXPECT_EQ(a.rfind("$pbkdf2-sha256$100$", 0), 0u);
    // After the prefix of 19 characters come 32 hex digits of salt, a dollar sign and 64 hex
    // digits of hash, 116 characters in all.
    EXPECT_EQ(a.size(), std::string("$pbkdf2-sha256$100$").size() + 32 + 1 + 64);
    EXPECT_TRUE(CheckStoredPassword(a, "secret"));
    EXPECT_TRUE(CheckStoredPassword(b, "secret"));
    EXPECT_FALSE(CheckStoredPassword(a, "secreT"));
    EXPECT_FALSE(CheckStoredPassword(a, ""));
    EXPECT_FALSE(CheckStoredPassword(a, a)); // the stored text itself is no password
    EXPECT_TRUE(CheckStoredPassword(MakeStoredPassword(""), ""));
    SetPasswordHashIterations(kDefaultPasswordIterations);
}

// Only a value that parses whole is the stored form; every other value, even
// one that starts like it, is a clear password compared byte for byte.
TEST(PasswordHash, ClearValuesThatLookLikeTheForm) {
    SetPasswordHashIterations(1);
    const std::string good = MakeStoredPassword("x");
    ASSERT_TRUE(IsPasswordHash(good));
    const std::string salt(32, 'a'), hash(64, 'b');
    const std::string tag = "$pbkdf2-sha256$";
    // Most entries break one rule of the form while keeping the others. The hash ending in "g"
    // still has 64 characters, so only the digit check can refuse it; salt and hash with the
    // dollar sign behind them have the right total length but the separator in the wrong place.
    // The count 10000001 is one above the highest that is accepted.
    for (const std::string& clear :
         {std::string(), std::string("secret"), tag, tag + "1$ab", tag + "x$" + salt + "$" + hash,
          tag + "0$" + salt + "$" + hash, tag + "999999999$" + salt + "$" + hash,
          tag + "10000001$" + salt + "$" + hash, tag + "1$" + salt.substr(1) + "$" + hash,
          tag + "1$" + salt + "$" + hash + "0", tag + "1$" + salt + "$" + hash.substr(1) + "g",
          tag + "1$" + salt + "$" + hash + "$", tag + "1$" + salt + hash + "$", good + " ",
          good.substr(0, good.size() - 1)}) {
        EXPECT_FALSE(IsPasswordHash(clear)) << clear;
        EXPECT_TRUE(CheckStoredPassword(clear, clear)) << clear;
        EXPECT_FALSE(CheckStoredPassword(clear, clear + "!")) << clear;
    }
    // The two edges that still parse: the highest iteration count, and capital hex digits in the
    // salt.
    EXPECT_TRUE(IsPasswordHash(tag + "10000000$" + salt + "$" + hash));
    EXPECT_TRUE(IsPasswordHash(tag + "1$" + std::string(32, 'F') + "$" + hash));
    EXPECT_TRUE(PlainEquals("", ""));
    // The shorter text is a prefix of the longer one, so comparing just the common length would
    // wrongly call them equal.
    EXPECT_FALSE(PlainEquals("ab", "abc"));
    EXPECT_FALSE(PlainEquals("abc", "abd"));
    SetPasswordHashIterations(kDefaultPasswordIterations);
}

TEST_F(DatabaseTest, FirstStartCreatesBothDatabases) {
    ASSERT_TRUE(CADODB::EnsureLocalDatabases());
    for (const char* name : {"SysDB.db", "SysLog.db"}) {
        struct stat st {};
        ASSERT_EQ(::stat((Config() / name).c_str(), &st), 0) << name;
        // Exactly owner read and write: a bit for group or others fails the test, as does a
        // missing one for the owner.
        EXPECT_EQ(st.st_mode & 0777, 0600u) << name;
    }
    // The privileged account with the initial password, stored hashed.
    UserAccount admin;
    EXPECT_EQ(CheckUserLogin("admin", "907381", &admin), LoginResult::Ok);
    EXPECT_EQ(admin.level, USER_LEVEL_ADMINISTRATOR);
    EXPECT_EQ(admin.rights, ALL_USER_RIGHTS);
    // The account pointer may be null when just the result matters.
    EXPECT_EQ(CheckUserLogin("admin", "wrong", nullptr), LoginResult::WrongPassword);
    if (!HaveSqlite3Tool())
        GTEST_SKIP() << "sqlite3 tool not installed";
    const std::string schema = Sqlite3(Config() / "SysDB.db", ".schema C_USER_CONFIG_INFO");
    for (const char* column :
         {"User_Name", "User_Password", "User_Level", "User_Right", "User_Login"})
        EXPECT_NE(schema.find(column), std::string::npos) << column;
    // The login count is 1 because the right password was given once and the refused attempt does
    // not count. The 15 characters cut from the password are the length of the tag
    // "$pbkdf2-sha256$", which leaves the random salt out of the comparison.
    EXPECT_EQ(Sqlite3(Config() / "SysDB.db",
                      "SELECT User_Name, User_Level, User_Login, substr(User_Password, 1, 15)"
                      " FROM C_USER_CONFIG_INFO"),
              "admin|1|1|$pbkdf2-sha256$\n");
    const std::string logSchema = Sqlite3(Config() / "SysLog.db", ".schema C_LOG_INFO");
    for (const char* column :
         {"Log_Time", "Log_Operate_User", "Log_Major_Type", "Log_Minor_Type", "Log_Content"})
        EXPECT_NE(logSchema.find(column), std::string::npos) << column;
}

TEST_F(DatabaseTest, InitialPasswordComesFromTheSetting) {
    // The temporary stream closes at the end of this statement, so the file is complete before the
    // first CheckUserLogin creates the database and with it the admin account. The setting
    // replaces the built-in password, which is then refused.
    std::ofstream(home.path() / "Config.ini") << "[DEFAULTS]\nInitialAdminPassword=Start-1\n";
    EXPECT_EQ(CheckUserLogin("admin", "907381", nullptr), LoginResult::WrongPassword);
    EXPECT_EQ(CheckUserLogin("admin", "Start-1", nullptr), LoginResult::Ok);
}

TEST_F(DatabaseTest, AccountsAndLoginNames) {
    ASSERT_TRUE(AddUserAccount("op1", "pw1", 2));
    EXPECT_FALSE(AddUserAccount("op1", "other", 2)); // the name is unique
    // Holds both kinds of quotes and a statement of its own. The logins and lists below work only
    // if the name is passed as a value and never becomes part of the SQL text.
    const std::string tricky = "O'Brien\"; DROP TABLE C_USER_CONFIG_INFO; --";
    ASSERT_TRUE(AddUserAccount(tricky, "it's", 1));
    UserAccount a;
    bool found = false;
    ASSERT_TRUE(FindUserAccount("op1", &a, &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(a.rights, 17667u);
    EXPECT_EQ(a.loginCount, 0u);
    EXPECT_TRUE(IsPasswordHash(a.storedPassword));
    std::vector<std::string> names;
    ASSERT_TRUE(ListLoginNames(&names));
    EXPECT_TRUE(names.empty()); // nobody has logged in yet

    EXPECT_EQ(CheckUserLogin("nobody", "x", nullptr), LoginResult::UnknownUser);
    EXPECT_EQ(CheckUserLogin("op1", "pw2", nullptr), LoginResult::WrongPassword);
    ASSERT_EQ(CheckUserLogin("op1", "pw1", &a), LoginResult::Ok);
    EXPECT_EQ(a.loginCount, 0u); // as read before this log-in
    ASSERT_EQ(CheckUserLogin(tricky, "it's", nullptr), LoginResult::Ok);
    ASSERT_EQ(CheckUserLogin(tricky, "it's", nullptr), LoginResult::Ok);
    ASSERT_TRUE(ListLoginNames(&names));
    // The tricky name has two logins and op1 has one; admin has none and is left out.
    EXPECT_EQ(names, (std::vector<std::string>{tricky, "op1"})); // most logins first

    std::vector<UserAccount> all;
    ASSERT_TRUE(ListUserAccounts(&all));
    // Three accounts, as admin came with the new database. It shares level 1 with the tricky name,
    // while op1 has level 2 and so comes last.
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[0].name, "admin"); // by level
    EXPECT_EQ(all[1].name, tricky);

    ASSERT_TRUE(SetUserPassword("op1", "new"));
    EXPECT_EQ(CheckUserLogin("op1", "pw1", nullptr), LoginResult::WrongPassword);
    EXPECT_EQ(CheckUserLogin("op1", "new", nullptr), LoginResult::Ok);
    // Clearing sets an empty password and does not lock the account: the empty text logs in
    // afterwards.
    ASSERT_TRUE(ClearUserPassword("op1"));
    EXPECT_EQ(CheckUserLogin("op1", "", nullptr), LoginResult::Ok);
    ASSERT_TRUE(SetUserRights("op1", 5));
    ASSERT_TRUE(FindUserAccount("op1", &a, &found));
    EXPECT_EQ(a.rights, 5u);
    // A change that meets no row is a failure, unlike the lookup below, which succeeds and reports
    // the missing name through found.
    EXPECT_FALSE(SetUserRights("ghost", 5));
    ASSERT_TRUE(DeleteUserAccount("op1"));
    ASSERT_TRUE(FindUserAccount("op1", &a, &found));
    EXPECT_FALSE(found);

    // Values longer than the operator record's fields are refused.
    EXPECT_FALSE(AddUserAccount(std::string(64, 'n'), "x", 2));
    EXPECT_FALSE(AddUserAccount("n", std::string(64, 'p'), 2));
    EXPECT_EQ(CheckUserLogin(std::string(64, 'n'), "x", nullptr), LoginResult::BadValue);
}

TEST_F(DatabaseTest, PlainPasswordIsAcceptedOnceThenHashed) {
    ASSERT_TRUE(CADODB::EnsureLocalDatabases());
    CADODB db;
    ASSERT_TRUE(db.OpenUserDatabase());
    // Written by direct SQL because AddUserAccount would store the password hashed. The fixed
    // values are level 1, mask 17667 and count 0.
    ASSERT_TRUE(db.Execute("INSERT INTO C_USER_CONFIG_INFO VALUES (?, ?, 1, 17667, 0)",
                           {std::string("old"), std::string("plain'pw")}));
    ASSERT_TRUE(db.Execute("INSERT INTO C_USER_CONFIG_INFO VALUES (?, ?, 1, 17667, 0)",
                           {std::string("empty"), std::string()}));
    EXPECT_EQ(CheckUserLogin("old", "plain", nullptr), LoginResult::WrongPassword);
    ASSERT_EQ(CheckUserLogin("old", "plain'pw", nullptr), LoginResult::Ok);
    UserAccount a;
    bool found = false;
    ASSERT_TRUE(FindUserAccount("old", &a, &found));
    EXPECT_TRUE(IsPasswordHash(a.storedPassword));
    // The row now holds the hash, so this login proves that the replacement was made from the same
    // password.
    EXPECT_EQ(CheckUserLogin("old", "plain'pw", nullptr), LoginResult::Ok);
    // An empty stored password is a password like others: it matches the empty text alone and does
    // not let everyone in.
    EXPECT_EQ(CheckUserLogin("empty", "x", nullptr), LoginResult::WrongPassword);
    EXPECT_EQ(CheckUserLogin("empty", "", nullptr), LoginResult::Ok);
}

TEST_F(DatabaseTest, LogRowsKeepTheirTextUnchanged) {
    CurrentUserRecord user;
    std::strcpy(user.userName, "op'1");
    // Log rows take their user name from this record, so it has to be set before the first write.
    CurrentUser::Instance()->SetRecord(user);
    SetClock(2010, 11, 23, 9, 5, 7);
    const std::string content = "Remote Config[it's \"ours\"]: '); DELETE FROM C_LOG_INFO; --";
    WriteOperationLog(LOG_MAJOR_OPERATE, 5, content);
    WriteOperationLog(LOG_MAJOR_ALARM, 1, "motion");
    ASSERT_TRUE(FlushOperationLog());
    std::vector<LogRow> rows;
    // The same second as start and end finds both rows, so the range includes its two bounds.
    ASSERT_TRUE(SearchOperationLog("2010/11/23 09:05:07", "2010/11/23 09:05:07", &rows));
    ASSERT_EQ(rows.size(), 2u);
    EXPECT_EQ(rows[0].time, "2010/11/23 09:05:07");
    EXPECT_EQ(rows[0].user, "op'1");
    EXPECT_EQ(rows[0].major, 2);
    EXPECT_EQ(rows[0].minor, 5);
    EXPECT_EQ(rows[0].content, content);
    // Starts one second after the rows. The vector still holds the two from the last search, so an
    // empty result also shows that the search replaces its content.
    ASSERT_TRUE(SearchOperationLog("2010/11/23 09:05:08", "2011/01/01 00:00:00", &rows));
    EXPECT_TRUE(rows.empty());
    if (!HaveSqlite3Tool())
        GTEST_SKIP() << "sqlite3 tool not installed";
    EXPECT_EQ(Sqlite3(Config() / "SysLog.db",
                      "SELECT count(*), min(Log_Time) FROM C_LOG_INFO WHERE Log_Major_Type = 2"),
              "1|2010/11/23 09:05:07\n");
    // The text passes through two layers before SQLite compares it: the shell turns \" inside its
    // double quotes into ", and SQL reads '' in a literal as one apostrophe. The answer 1 means
    // that the stored content is equal.
    EXPECT_EQ(Sqlite3(Config() / "SysLog.db",
                      "SELECT Log_Content = '" + std::string("Remote Config[it''s ") +
                          "\\\"ours\\\"]: ''); DELETE FROM C_LOG_INFO; --' FROM C_LOG_INFO"
                          " WHERE Log_Minor_Type = 5"),
              "1\n");
}

TEST_F(DatabaseTest, RetentionPurgeAtAFixedClock) {
    // Rows of both logs at 2010/11/23 09:05:07.
    SetClock(2010, 11, 23, 9, 5, 7);
    WriteOperationLog(LOG_MAJOR_ALARM, 1, "a");
    WriteOperationLog(LOG_MAJOR_OPERATE, 1, "o");
    ASSERT_TRUE(FlushOperationLog());
    // Stamps are compared as text with the year first, so "0000" and "9999" lie below and above
    // the rows of this test and the search returns both logs.
    auto count = [](int major) {
        std::vector<LogRow> rows;
        EXPECT_TRUE(SearchOperationLog("0000", "9999", &rows));
        int n = 0;
        for (const auto& r : rows)
            n += r.major == major;
        return n;
    };
    // Cut-off the same second 15 days later: kept (strictly before is deleted).
    SetClock(2010, 12, 8, 9, 5, 7);
    EXPECT_EQ(LogCutoffTime(platform::os::UtcMicros() / 1000000, 15), "2010/11/23 09:05:07");
    // The first code is for the alarm log and the second for the operation log. As used here, 0
    // means 1 day, 1 means 15 days, 2 means 30 days and 3 means no limit.
    ASSERT_TRUE(PurgeOperationLog(1, 3));
    EXPECT_EQ(count(1), 1);
    // One second later: the alarm row goes, the operation log (code 3) stays.
    SetClock(2010, 12, 8, 9, 5, 8);
    ASSERT_TRUE(PurgeOperationLog(1, 3));
    EXPECT_EQ(count(1), 0);
    EXPECT_EQ(count(2), 1);
    // 30 days keep it; 1 day removes it.
    ASSERT_TRUE(PurgeOperationLog(3, 2));
    EXPECT_EQ(count(2), 1);
    ASSERT_TRUE(PurgeOperationLog(3, 0));
    EXPECT_EQ(count(2), 0);
}

TEST_F(DatabaseTest, NoPeriodMeansTheDatabaseIsNotOpened) {
    // Opening would create the file, so its absence shows that code 3 for both logs ends the purge
    // early.
    ASSERT_TRUE(PurgeOperationLog(3, 3));
    EXPECT_FALSE(std::filesystem::exists(Config() / "SysLog.db"));
}

TEST_F(DatabaseTest, RetentionReadsTheLocalConfiguration) {
    SetClock(2010, 11, 1, 0, 0, 0);
    WriteOperationLog(LOG_MAJOR_ALARM, 2, "old alarm");
    WriteOperationLog(LOG_MAJOR_OPERATE, 14, "old login");
    ASSERT_TRUE(FlushOperationLog());
    SetClock(2010, 11, 20, 0, 0, 0); // 19 days later; the defaults keep 15 days
    // The cut-off is November 5, and both rows are from November 1. No configuration was written,
    // so the defaults must cover the alarm and the operation log alike.
    ASSERT_TRUE(RunLogRetention());
    std::vector<LogRow> rows;
    ASSERT_TRUE(SearchOperationLog("0000", "9999", &rows));
    EXPECT_TRUE(rows.empty());
}

TEST_F(DatabaseTest, ErrorsGoToTheReporterFromTheWritingThread) {
    // A folder where the log database should be: every write fails.
    std::filesystem::create_directories(Config() / "SysLog.db");
    std::thread alarmThread([] { WriteOperationLog(LOG_MAJOR_ALARM, 1, "burst"); });
    // Joined before the flush, so the row has been handed over by the time the flush has to report
    // the failure.
    alarmThread.join();
    EXPECT_FALSE(FlushOperationLog());
    const auto reports = Reports();
    ASSERT_FALSE(reports.empty());
    EXPECT_EQ(reports[0].rfind("Error|Database", 0), 0u) << reports[0];
}

TEST_F(DatabaseTest, BoundValuesThroughTheWrapper) {
    ASSERT_TRUE(CADODB::EnsureLocalDatabases());
    CADODB db;
    ASSERT_TRUE(db.OpenLogDatabase());
    // A statement that cannot be prepared gives a null result and a report, not an empty row set.
    EXPECT_EQ(db.Query("SELECT nonsense FROM nowhere"), nullptr);
    ASSERT_FALSE(Reports().empty());
    // A statement with too few values is refused, not run.
    EXPECT_FALSE(db.Execute("DELETE FROM C_LOG_INFO WHERE Log_Time < ?", {}));
    db.Close();
    // After Close a query fails with null, so a caller must open the object again first.
    EXPECT_EQ(db.Query("SELECT 1"), nullptr);
}

TEST_F(DatabaseTest, ConcurrentWritersLoseNoRows) {
    SetClock(2011, 3, 2, 15, 7, 5);
    std::vector<std::thread> threads;
    for (int t = 0; t < 4; ++t)
        threads.emplace_back([t] {
            // Four threads with 500 rows each make the 2000 expected below; the minor type, 1 to
            // 4, tells them apart.
            for (int i = 0; i < 500; ++i)
                WriteOperationLog(LOG_MAJOR_ALARM, 1 + t, "row " + std::to_string(i));
        });
    for (auto& thread : threads)
        thread.join();
    ASSERT_TRUE(FlushOperationLog());
    std::vector<LogRow> rows;
    ASSERT_TRUE(SearchOperationLog("2011/03/02 15:07:05", "2011/03/02 15:07:05", &rows));
    EXPECT_EQ(rows.size(), 2000u);
    EXPECT_TRUE(Reports().empty());
}

TEST_F(DatabaseTest, RemovedLogDatabaseIsCreatedAgain) {
    SetClock(2011, 3, 2, 15, 7, 5);
    WriteOperationLog(LOG_MAJOR_OPERATE, 14, "first");
    ASSERT_TRUE(FlushOperationLog());
    // On POSIX systems an open connection could go on writing to the removed file without an
    // error. The second write must notice that the path is gone and build a new database, which
    // then holds "second" alone.
    std::filesystem::remove(Config() / "SysLog.db");
    WriteOperationLog(LOG_MAJOR_OPERATE, 14, "second");
    ASSERT_TRUE(FlushOperationLog());
    ASSERT_TRUE(std::filesystem::exists(Config() / "SysLog.db"));
    std::vector<LogRow> rows;
    ASSERT_TRUE(SearchOperationLog("0000", "9999", &rows));
    ASSERT_EQ(rows.size(), 1u);
    EXPECT_EQ(rows[0].content, "second");
}

TEST_F(DatabaseTest, OverlongInitialPasswordIsRefused) {
    std::ofstream(home.path() / "Config.ini")
        << "[DEFAULTS]\nInitialAdminPassword=" << std::string(64, 'p') << "\n";
    EXPECT_FALSE(CADODB::EnsureLocalDatabases());
    // The refusal has to come before the file is made; a database left behind without its admin
    // account would look finished at the next start.
    EXPECT_FALSE(std::filesystem::exists(Config() / "SysDB.db"));
    ASSERT_FALSE(Reports().empty());
    // The report must name the setting, so that the reader knows which entry to correct.
    EXPECT_NE(Reports()[0].find("InitialAdminPassword"), std::string::npos);
}
