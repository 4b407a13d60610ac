#include "DatabaseFixture.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"

#include <gtest/gtest.h>

using namespace orvo::engine;
using namespace engine_tests;

namespace {

class UserAccountsTest : public DatabaseTest {};

} // namespace

// Each change tells whether a row changed, so the views can tell a failed or
// empty statement from a done one; names match in any letter case.
TEST_F(UserAccountsTest, ChangesReportWhetherARowChanged) {
    ASSERT_TRUE(AddUserAccount("bob", "pw", USER_LEVEL_USUAL));
    for (const char* other : {"bob", "Bob", "BOB"})
        EXPECT_FALSE(AddUserAccount(other, "x", USER_LEVEL_USUAL)) << other;
    EXPECT_TRUE(Reports().empty()); // a refused name is no database error

    UserAccount a;
    bool found = false;
    ASSERT_TRUE(FindUserAccount("BoB", &a, &found));
    ASSERT_TRUE(found);
    EXPECT_EQ(a.name, "bob");
    EXPECT_EQ(a.level, USER_LEVEL_USUAL);
    EXPECT_EQ(a.rights, NEW_USER_RIGHTS);
    EXPECT_EQ(a.loginCount, 0u);

    EXPECT_TRUE(SetUserRights("BOB", RIGHT_LIVE | RIGHT_PTZ));
    EXPECT_TRUE(SetUserPassword("Bob", "new"));
    EXPECT_EQ(CheckUserLogin("bob", "new", nullptr), LoginResult::Ok);
    EXPECT_TRUE(ClearUserPassword("bOb"));
    EXPECT_EQ(CheckUserLogin("bob", "", nullptr), LoginResult::Ok);
    ASSERT_TRUE(FindUserAccount("bob", &a, &found));
    EXPECT_EQ(a.rights, RIGHT_LIVE | RIGHT_PTZ);
    EXPECT_TRUE(IsPasswordHash(a.storedPassword));

    for (const char* ghost : {"ghost", ""}) {
        EXPECT_FALSE(SetUserRights(ghost, 1)) << ghost;
        EXPECT_FALSE(SetUserPassword(ghost, "x")) << ghost;
        EXPECT_FALSE(ClearUserPassword(ghost)) << ghost;
        EXPECT_FALSE(DeleteUserAccount(ghost)) << ghost;
    }
    EXPECT_FALSE(AddUserAccount("", "x", USER_LEVEL_USUAL));
    EXPECT_FALSE(SetUserPassword("bob", std::string(64, 'p'))); // refused, not cut
    EXPECT_TRUE(DeleteUserAccount("BOB"));
    EXPECT_FALSE(DeleteUserAccount("bob"));
    ASSERT_TRUE(FindUserAccount("bob", &a, &found));
    EXPECT_FALSE(found);
}

// A database failure is a false too, and reported.
TEST_F(UserAccountsTest, DatabaseFailure) {
    std::filesystem::create_directories(Config() / "SysDB.db"); // a folder, not a file
    std::vector<UserAccount> all;
    EXPECT_FALSE(ListUserAccounts(&all));
    EXPECT_FALSE(AddUserAccount("bob", "pw", USER_LEVEL_USUAL));
    EXPECT_FALSE(SetUserRights("admin", 1));
    EXPECT_EQ(CheckUserLogin("admin", "907381", nullptr), LoginResult::DatabaseError);
    EXPECT_FALSE(Reports().empty());
}

// A new database: "admin" is an administrator with all 17 rights; the level
// column's default is the usual user's; names are one in any letter case.
TEST_F(UserAccountsTest, NewDatabase) {
    std::vector<UserAccount> all;
    ASSERT_TRUE(ListUserAccounts(&all));
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].name, "admin");
    EXPECT_EQ(all[0].level, USER_LEVEL_ADMINISTRATOR);
    EXPECT_EQ(all[0].rights, 0x1FFFFu);
    ASSERT_TRUE(AddUserAccount("zed", "z", USER_LEVEL_USUAL));
    ASSERT_TRUE(AddUserAccount("amy", "a", USER_LEVEL_ADVANCE));
    ASSERT_TRUE(ListUserAccounts(&all));
    ASSERT_EQ(all.size(), 3u);
    EXPECT_EQ(all[1].name, "amy"); // by level: 1, 2, 4
    EXPECT_EQ(all[2].name, "zed");
    {
        CADODB db;
        ASSERT_TRUE(db.OpenUserDatabase());
        ASSERT_TRUE(db.Execute("INSERT INTO C_USER_CONFIG_INFO (User_Name) VALUES (?)",
                               {std::string("plain")}));
        // The column itself refuses a second spelling of a name.
        EXPECT_FALSE(db.Execute("INSERT INTO C_USER_CONFIG_INFO (User_Name) VALUES (?)",
                                {std::string("PLAIN")}));
    }
    UserAccount a;
    bool found = false;
    ASSERT_TRUE(FindUserAccount("plain", &a, &found));
    EXPECT_EQ(a.level, USER_LEVEL_USUAL);
    EXPECT_EQ(a.rights, NEW_USER_RIGHTS);
}

// Rows of an older table that differ only in case: the login refuses both
// (exactly one row must match), the changing calls reach both.
TEST_F(UserAccountsTest, OlderTableWithTwoSpellings) {
    MakeLegacyUserDatabase(
        Config() / "SysDB.db",
        {{std::string("bob"), std::string("pw"), int64_t(4), int64_t(1), int64_t(0)},
         {std::string("Bob"), std::string("pw"), int64_t(4), int64_t(1), int64_t(0)}});
    EXPECT_EQ(CheckUserLogin("bob", "pw", nullptr), LoginResult::AmbiguousUser);
    UserAccount a;
    bool found = false;
    ASSERT_TRUE(FindUserAccount("BOB", &a, &found));
    EXPECT_EQ(a.name, "bob"); // the first row
    EXPECT_FALSE(AddUserAccount("BOB", "x", USER_LEVEL_USUAL));
    EXPECT_TRUE(SetUserRights("bob", 3));
    std::vector<UserAccount> all;
    ASSERT_TRUE(ListUserAccounts(&all));
    ASSERT_EQ(all.size(), 2u);
    EXPECT_EQ(all[0].rights, 3u);
    EXPECT_EQ(all[1].rights, 3u);
    EXPECT_TRUE(DeleteUserAccount("BoB"));
    ASSERT_TRUE(ListUserAccounts(&all));
    EXPECT_TRUE(all.empty());
}
