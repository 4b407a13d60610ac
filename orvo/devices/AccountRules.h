#pragma once
/**
 * The pure steps of the account views: which characters a name or password
 * may hold, which buttons and checks the user management view enables for a
 * row, the 64-account limit and the text of their log rows. No windows, no
 * database; any thread.
 */
#include <cstddef>
#include <string>
#include <string_view>

/** The program keeps at most this many accounts: adding is refused from here on. */
constexpr size_t USER_TABLE_LIMIT = 64;
/** The name, password and confirmation edits take at most this many characters. */
constexpr size_t kAccountFieldMaxChars = 32;

/** True when text holds one of the ten characters names and passwords may not
 *  hold: " ' * / : < > ? \ | */
bool HasForbiddenAccountChar(std::string_view text);

/** What the user management view enables for the selected row. */
struct UserRowControls {
    bool add = false;
    bool set = false;
    bool del = false;
    bool checks = false; ///< the rights tree's checks

    bool operator==(const UserRowControls&) const = default;
};

/**
 * The "admin" rules: the current user's own row enables set (add too when it
 * is exactly "admin"); "admin" on any other row enables everything; anyone
 * else on any other row nothing. Names are compared exactly, as typed at
 * login.
 */
UserRowControls UserRowControlsFor(std::string_view currentUser, std::string_view rowName);

/** True when another account may not be added to a list of that many rows. */
inline bool UserTableFull(size_t rows) {
    return rows >= USER_TABLE_LIMIT;
}

/** "%s[%s]: %s" of label, name and action: the content of an account's log rows. */
std::string AccountLogContent(std::string_view label, std::string_view name,
                              std::string_view action);
