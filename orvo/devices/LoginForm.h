#pragma once
/**
 * The login dialog's logic in plain state: what it shows at start, which typed
 * pair it refuses before any check, and the entry it remembers after a
 * successful login. Pure; any thread.
 */
#include "LoginInfo.h"

#include <cstdint>
#include <string>
#include <string_view>

/** The user box and the password box take at most this many characters. */
constexpr int kLoginFieldMaxChars = 32;

/** What the dialog shows when it opens. */
struct LoginStart {
    /** The language entry to select: the remembered one, else the system locale's;
     *  -1 (select none: English runs) when the remembered index lies outside 0 to 7. */
    int languageIndex = 1;
    std::string userName;  ///< the remembered name, empty without an entry
    bool remember = false; ///< the Remember Password tick (the password box stays empty)
};

/** remembered: the entry LoadLoginInfo read, or null when none could be read. */
LoginStart MakeLoginStart(const LoginInfo* remembered, uint32_t systemLangId);

/** Characters of a UTF-8 text: its lead bytes (a stray continuation byte adds none). */
size_t Utf8CharCount(std::string_view text);

/**
 * The refusal of a typed pair, checked before the user table is asked (a check
 * counts the login): 721 "User name can't be empty!", 805 (name longer than
 * kLoginFieldMaxChars characters), 807 (password longer); 0 when the pair may be
 * checked.
 */
int LoginInputRefusal(std::string_view userName, std::string_view password);

/** The entry written after a successful login. It never holds a password:
 *  Remember Password keeps only its tick. languageIndex is the list's
 *  selection as it stands (-1 for none). */
LoginInfo MakeRememberedLogin(bool remember, int languageIndex, std::string userName);
