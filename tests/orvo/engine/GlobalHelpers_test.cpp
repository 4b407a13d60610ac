/*
 * Checks three small helpers by input and output: the program folder's path, the form of a mail
 * address, and the time made from an hour and minute text.
 */
#include "orvo/engine/GlobalHelpers.h"

#include "TempDir.h"

#include <gtest/gtest.h>

#include <ctime>

TEST(GlobalHelpers, AppDirectoryHasTrailingSlashAndIsCut) {
    testing_support::ProgramFolderScope home;
    const std::string expected = home.path().string() + "/";
    EXPECT_EQ(GetAppDirectory(), expected);
    char buf[512];
    ASSERT_TRUE(GetAppDirectory(buf, sizeof buf));
    EXPECT_EQ(std::string(buf), expected);
    char small[5];
    // Five bytes hold four characters and the terminator; a cut path still counts as success.
    ASSERT_TRUE(GetAppDirectory(small, sizeof small));
    EXPECT_EQ(std::string(small), expected.substr(0, 4));
    EXPECT_FALSE(GetAppDirectory(nullptr, 10));
}

TEST(GlobalHelpers, EmailAddresses) {
    struct Case {
        const char* address;
        bool valid;
    } cases[] = {
        {"John.Doe_1-x@Mail-Host.Example.COM", true},
        {"a@b.c", true},
        {"", false},
        {"@host.com", false},
        {"user@", false},
        {"user@.host.com", false},
        {"user@host.com.", false},
        {"user@hostcom", false},
        {"us er@host.com", false},
        {"user@ho st.com", false},
        {"user@host@x.com", false},
        {"user+tag@host.com", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsValidEmailAddress(c.address), c.valid) << c.address;
    EXPECT_FALSE(IsValidEmailAddress(nullptr));
}

TEST(GlobalHelpers, TimeFromHourMinute) {
    // Turns the result back into local time text, so the expected values can name the fixed day
    // and the clock time.
    auto clock = [](const char* text) {
        const std::time_t t = static_cast<std::time_t>(TimeFromHourMinute(text));
        std::tm tm{};
        localtime_r(&t, &tm);
        char buf[32];
        std::strftime(buf, sizeof buf, "%Y-%m-%d %H:%M:%S", &tm);
        return std::string(buf);
    };
    EXPECT_EQ(clock("08:30"), "2010-12-30 08:30:00");
    // The whole time is held at 23:59; limiting just the hour would give 23:00. In the next two, a
    // text without a colon counts as minutes, and an hour that is no number reads 0.
    EXPECT_EQ(clock("24:00"), "2010-12-30 23:59:00");
    EXPECT_EQ(clock("7"), "2010-12-30 00:07:00");
    EXPECT_EQ(clock("xx:15"), "2010-12-30 00:15:00");
    EXPECT_LT(TimeFromHourMinute("08:30"), TimeFromHourMinute("09:00"));
}
