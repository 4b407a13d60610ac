#pragma once
/**
 * The login dialog's remembered entry, one per installation, kept in
 * LogFile/Login.dat (LoginInfoFile.h).
 */
#include <cstdint>
#include <string>

struct LoginInfo {
    uint32_t rememberPassword = 0; ///< 1 when Remember Password was ticked at the last login
    uint32_t languageIndex = 0;    ///< the language list's entry at the last login (0 to 7)
    std::string userName;          ///< the name of the last successful login
    /** Kept for the file's layout and always empty: no password is ever
     *  remembered, and one found in an older file is dropped. */
    std::string savedPassword;
};
