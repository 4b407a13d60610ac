#pragma once
/**
 * The statements on C_USER_CONFIG_INFO of config/SysDB.db (see CADODB.h).
 *
 * User_Password holds a salted hash (PasswordHash.h); every new account and
 * every change or clearing of a password stores that form. The log-in check
 * also accepts a plain stored password (older databases) once and then
 * replaces it by its hash. Names and passwords longer than the 63 bytes of
 * the operator record's fields are refused, not cut.
 *
 * Any thread; errors are reported through ReportEngineError.
 */
#include <cstdint>
#include <string>
#include <vector>

namespace orvo::engine {

struct UserAccount {
    std::string name;
    std::string storedPassword; ///< the stored form, never shown
    uint32_t level = 0;         ///< 0 Administrator, 1 Advance User, 2 Usual User
    uint32_t rights = 0;
    uint32_t loginCount = 0;
};

enum class LoginResult { Ok, UnknownUser, WrongPassword, DatabaseError, BadValue };

/** Every account, ordered by level ascending. */
bool ListUserAccounts(std::vector<UserAccount>* out);
/** The account of that name; *found false when there is none. */
bool FindUserAccount(const std::string& name, UserAccount* out, bool* found);
/** A new account: rights 17667, login count 0. False for an over-long name or
 *  password, an existing name or a database error. */
bool AddUserAccount(const std::string& name, const std::string& password, uint32_t level);
bool SetUserPassword(const std::string& name, const std::string& password);
/** Stores the hash of the empty password. */
bool ClearUserPassword(const std::string& name);
bool SetUserRights(const std::string& name, uint32_t rights);
bool DeleteUserAccount(const std::string& name);
/**
 * The log-in check: on Ok *out holds the account as read (level, rights,
 * login count before this log-in) and the account's login count has been
 * raised by one.
 */
LoginResult CheckUserLogin(const std::string& name, const std::string& password, UserAccount* out);
/** Names of the accounts with a login count above 0, most logins first. */
bool ListLoginNames(std::vector<std::string>* out);

} // namespace orvo::engine
