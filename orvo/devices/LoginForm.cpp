/*
 * Works out what a login dialog shows at first, screens the typed pair before it is checked, and
 * builds the entry to remember.
 */
#include "LoginForm.h"

#include "LoginLanguages.h"

LoginStart MakeLoginStart(const LoginInfo* remembered, uint32_t systemLangId) {
    LoginStart start;
    if (!remembered) {
        start.languageIndex = FindLanguageIndex(systemLangId);
        return start;
    }
    const uint32_t index = remembered->languageIndex;
    // The stored index is unsigned: a remembered -1 comes back as 0xFFFFFFFF, fails this test and
    // becomes -1 again.
    start.languageIndex = index < kLoginLanguageCount ? static_cast<int>(index) : -1;
    start.userName = remembered->userName;
    start.remember = remembered->rememberPassword != 0;
    return start;
}

size_t Utf8CharCount(std::string_view text) {
    size_t count = 0;
    // Continuation bytes have the form 10xxxxxx: "é" is C3 A9, and only C3 is counted.
    for (unsigned char c : text)
        if ((c & 0xC0) != 0x80)
            ++count;
    return count;
}

int LoginInputRefusal(std::string_view userName, std::string_view password) {
    if (userName.empty())
        return 721;
    if (Utf8CharCount(userName) > kLoginFieldMaxChars)
        return 805;
    // An empty password passes here; only its length is limited.
    if (Utf8CharCount(password) > kLoginFieldMaxChars)
        return 807;
    return 0;
}

LoginInfo MakeRememberedLogin(bool remember, int languageIndex, std::string userName) {
    LoginInfo info;
    info.rememberPassword = remember ? 1 : 0;
    info.languageIndex = static_cast<uint32_t>(languageIndex);
    info.userName = std::move(userName);
    return info; // savedPassword stays empty
}
