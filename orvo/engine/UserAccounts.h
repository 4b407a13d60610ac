#pragma once
/**
 * Every statement on C_USER_CONFIG_INFO of config/SysDB.db (see CADODB.h):
 * the views and dialogs hold no SQL of their own.
 *
 * Names are matched without regard to letter case (every statement on
 * User_Name compares with COLLATE NOCASE). User_Password holds the stored form
 * of PasswordHash.h: every new account and every change or clearing of a
 * password writes MakeStoredPassword, every comparison goes through
 * CheckStoredPassword. A null User_Level, User_Right or User_Login reads 0.
 * Names and passwords longer than the 63 bytes of the operator record's
 * fields are refused, not cut.
 *
 * The changing calls return true when a row changed; false when none did (no
 * such account, a refused value) or the database failed. Any thread; database
 * errors are reported through ReportEngineError.
 */
#include <cstdint>
#include <string>
#include <vector>

namespace orvo::engine {

struct UserAccount {
    std::string name;
    std::string storedPassword; ///< the stored form (or an older clear value); never shown
    uint32_t level = 0;         ///< UserLevel (UserRight.h)
    uint32_t rights = 0;        ///< UserRight mask
    uint32_t loginCount = 0;
};

enum class LoginResult { Ok, UnknownUser, AmbiguousUser, WrongPassword, DatabaseError, BadValue };

/** Every account, ordered by level ascending (administrators first). False
 *  when the database fails (*out unchanged). */
bool ListUserAccounts(std::vector<UserAccount>* out);
/** The first account of that name in any letter case; *found false when
 *  there is none. False when the database fails. */
bool FindUserAccount(const std::string& name, UserAccount* out, bool* found);
/** A new account: the stored form of password, level, NEW_USER_RIGHTS, login
 *  count 0. False when the name is empty or too long, the password too long,
 *  an account of that name exists in any letter case, or the database fails. */
bool AddUserAccount(const std::string& name, const std::string& password, uint32_t level);
/** Writes the stored form of password into the accounts of that name. */
bool SetUserPassword(const std::string& name, const std::string& password);
/** Writes the stored form of the empty password (the administrator's reset). */
bool ClearUserPassword(const std::string& name);
bool SetUserRights(const std::string& name, uint32_t rights);
bool DeleteUserAccount(const std::string& name);

/**
 * The login check (the body of CurrentUser::CheckLogin). Exactly one account
 * must have the name; its stored password must accept password
 * (CheckStoredPassword). On Ok, *out holds the account as read (login count
 * before this login) and one statement has raised its User_Login by 1 (from 0
 * when null) and, when its password was still in clear, replaced it by the
 * stored form. Any other result changes nothing.
 */
LoginResult CheckUserLogin(const std::string& name, const std::string& password, UserAccount* out);
/** Names of the accounts with a login count above 0, most logins first (the
 *  login dialog's user list). */
bool ListLoginNames(std::vector<std::string>* out);

} // namespace orvo::engine
