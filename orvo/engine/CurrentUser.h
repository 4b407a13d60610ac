#pragma once
/**
 * The logged-in operator: one object for the program.
 *
 * The login dialog, the lock screen and the user account dialog give it a
 * name and a password (SetCredentials) and check them against the user table
 * (CheckLogin, or Login: the same call). Everything else reads a copy,
 * CurrentUserRecord, taken at the moment of use: rights tests test a bit of
 * User_Right, log rows take userName.
 *
 * The password is held only from SetCredentials until the next check, which
 * wipes it whatever its result; no copy ever carries it (userPassword is all
 * zeros). Name, level, mask and login count change together, on a successful
 * check only, so a copy always shows one account's name with that account's
 * mask.
 *
 * Threads: SetCredentials, CheckLogin and Login on the GUI thread; GetRecord
 * and HasRight on any thread (the alarm callback writes log rows). One lock
 * guards the fields; the check talks to the database without it.
 */
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <string>

struct CurrentUserRecord {
    static constexpr size_t kNameSize = 64;
    static constexpr size_t kPasswordSize = 64;
    uint32_t User_Level = 0;               ///< UserLevel of the account (UserRight.h)
    uint32_t User_Right = 0;               ///< UserRight mask of the account
    uint32_t User_Login = 0;               ///< the account's login count before the last check
    char userName[kNameSize] = {};         ///< as typed at login, terminated
    char userPassword[kPasswordSize] = {}; ///< always zeros: the password is never handed out
};

class CurrentUser {
public:
    /** The object, made on first use (the login dialog, before other threads run). */
    static CurrentUser* Instance();

    /** The name and password for the next check. Always true. */
    bool SetCredentials(std::string userName, std::string userPassword);
    /**
     * Checks the pair of the last SetCredentials against the user table
     * (orvo::engine::CheckUserLogin). True: the account's User_Login in the
     * table has grown by 1 and the record now holds the name as given, the
     * account's level and mask and its login count as read. False: the record
     * and the table are as before. The password is wiped either way, so a
     * second check without SetCredentials checks the empty password.
     */
    bool CheckLogin();
    /** The same as CheckLogin (the user account dialog's name for it). */
    bool Login();

    /** Copies the record into *out (userPassword zero-filled). Always true
     *  (false only for a null out). */
    bool GetRecord(CurrentUserRecord* out) const;
    /** True when the current user's mask has every bit of right. */
    bool HasRight(uint32_t right) const;

    /** Test seam: replaces the record as if a check had given it (the
     *  password field is ignored). */
    void SetRecord(const CurrentUserRecord& record);

private:
    CurrentUser() = default;

    mutable std::mutex m_lock;
    std::string m_typedName;     // from SetCredentials, for the next check
    std::string m_typedPassword; // from SetCredentials until the next check
    std::string m_userName;      // of the last successful check
    uint32_t m_level = 0;
    uint32_t m_rights = 0;
    uint32_t m_loginCount = 0;
};
