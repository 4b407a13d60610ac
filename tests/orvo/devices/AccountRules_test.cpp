// The account views' pure steps: the forbidden characters, the "admin" button
// rules, the 64-account limit and the log text.
#include "orvo/devices/AccountRules.h"

#include <gtest/gtest.h>

namespace {

TEST(AccountRules, TenCharactersAreRefusedAndNothingElse) {
    // Each character is placed inside a name, so the check has to look past the first and last
    // positions.
    for (char c : std::string("\"'*/:<>?\\|"))
        EXPECT_TRUE(HasForbiddenAccountChar(std::string("ab") + c + "cd")) << c;
    // An empty name passes too; this check looks at characters only.
    EXPECT_FALSE(HasForbiddenAccountChar("Bob_1-2.3 ~!@#$%^&()[]{};,=+`"));
    EXPECT_FALSE(HasForbiddenAccountChar(""));
}

TEST(AccountRules, AdminRulesTable) {
    struct Case {
        const char* current;
        const char* row;
        UserRowControls expected;
    } cases[] = {
        {"admin", "admin", {true, true, false, false}},
        {"admin", "bob", {true, true, true, true}},
        {"bob", "bob", {false, true, false, false}},
        {"bob", "admin", {false, false, false, false}},
        {"bob", "carol", {false, false, false, false}},
        {"ADMIN", "admin", {false, false, false, false}}, // typed in other case: no row is his
        {"ADMIN", "bob", {false, false, false, false}},
        {"Bob", "bob", {false, false, false, false}},
    };
    for (const Case& c : cases)
        EXPECT_EQ(UserRowControlsFor(c.current, c.row), c.expected) << c.current << " on " << c.row;
}

TEST(AccountRules, TheLimitRefusesAtSixtyFourAndMore) {
    EXPECT_FALSE(UserTableFull(0));
    // With 63 accounts one more still fits. The 65 case needs a comparison of "at least 64", not
    // "equal to 64".
    EXPECT_FALSE(UserTableFull(63));
    EXPECT_TRUE(UserTableFull(64));
    EXPECT_TRUE(UserTableFull(65));
    EXPECT_EQ(AccountLogContent("User", "bob", "Modify authority"), "User[bob]: Modify authority");
}

} // namespace
