// The login window's plain logic: the start from a remembered entry or the system
// locale, the refusals before any check, and the entry remembered after a login.
#include "orvo/devices/LoginForm.h"
#include "orvo/devices/LoginLanguages.h"

#include <gtest/gtest.h>

namespace {

TEST(LoginForm, StartFromTheEntryOrTheLocale) {
    const LoginStart none = MakeLoginStart(nullptr, 1049);
    // With no entry the locale decides: 1049 is the language at index 3.
    EXPECT_EQ(none.languageIndex, 3);
    EXPECT_EQ(none.userName, "");
    EXPECT_FALSE(none.remember);
    EXPECT_EQ(MakeLoginStart(nullptr, 0).languageIndex, kEnglishLanguageIndex);

    LoginInfo info{1, 7, "bob", "left by an older build"};
    // Locale 2052 alone would give index 0, so getting 7 shows that the entry wins over the
    // locale.
    const LoginStart remembered = MakeLoginStart(&info, 2052);
    EXPECT_EQ(remembered.languageIndex, 7);
    EXPECT_EQ(remembered.userName, "bob");
    EXPECT_TRUE(remembered.remember);
    for (uint32_t outside : {8u, 9u, 0xFFFFFFFFu}) {
        // The indexes run from 0 to 7. One outside gives -1, no selection, and does not fall back
        // to the locale.
        info.languageIndex = outside;
        EXPECT_EQ(MakeLoginStart(&info, 2052).languageIndex, -1) << outside;
    }
}

TEST(LoginForm, RefusalsBeforeTheCheck) {
    // The character takes three bytes in UTF-8, so this name is 96 bytes long but 32 characters,
    // exactly the limit.
    const std::string chinese32 = [] {
        std::string s;
        for (int i = 0; i < 32; ++i)
            s += "用";
        return s;
    }();
    struct Case {
        std::string name;
        std::string password;
        int refusal;
    };
    // The rows also fix the order of the refusals: an empty name (721) comes before a long
    // password, and a long name (805) before a long password (807). Each limit is tried at 32 and
    // at 33.
    const Case cases[] = {{"", "", 721},
                          {"", std::string(40, 'p'), 721},
                          {std::string(32, 'n'), std::string(32, 'p'), 0},
                          {std::string(33, 'n'), "", 805},
                          {std::string(33, 'n'), std::string(33, 'p'), 805},
                          {"bob", std::string(33, 'p'), 807},
                          {chinese32, chinese32, 0}, // characters, not bytes
                          {chinese32 + "x", "", 805}};
    for (const Case& c : cases)
        EXPECT_EQ(LoginInputRefusal(c.name, c.password), c.refusal)
            << c.name.size() << " " << c.password.size();
}

TEST(LoginForm, RememberedEntryHoldsNoPassword) {
    const LoginInfo info = MakeRememberedLogin(true, 3, "bob");
    EXPECT_EQ(info.rememberPassword, 1u);
    EXPECT_EQ(info.languageIndex, 3u);
    EXPECT_EQ(info.userName, "bob");
    EXPECT_EQ(info.savedPassword, "");
    // No selection, -1, is stored as 0xFFFFFFFF, which MakeLoginStart turns back into -1 as the
    // first test shows.
    EXPECT_EQ(MakeRememberedLogin(false, -1, "x").languageIndex, 0xFFFFFFFFu);
}

} // namespace
