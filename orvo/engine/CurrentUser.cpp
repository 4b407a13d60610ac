/*
 * Typed credentials wait in the object until CheckLogin takes them out, has them checked without
 * the lock, and on success publishes name, level, mask and login count in one locked step. Readers
 * take the same lock, so they see either the whole previous record or the whole new one.
 */
#include "CurrentUser.h"

#include "PasswordHash.h"
#include "UserAccounts.h"
#include "os/TextField.h"

CurrentUser* CurrentUser::Instance() {
    static CurrentUser instance;
    return &instance;
}

bool CurrentUser::SetCredentials(std::string userName, std::string userPassword) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_typedName = std::move(userName);
    // Wiped before the swap: a password set earlier but never checked would otherwise pass into
    // the parameter and be released with its characters intact.
    orvo::engine::WipeSecret(&m_typedPassword);
    m_typedPassword.swap(userPassword);
    // userPassword now holds the old (wiped, empty) buffer; its own bytes were
    // moved, not copied, so no other copy of the new password is left here.
    return true;
}

bool CurrentUser::CheckLogin() {
    std::string name, password;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        name = m_typedName;
        password.swap(m_typedPassword);
    }
    orvo::engine::UserAccount account;
    const bool ok =
        orvo::engine::CheckUserLogin(name, password, &account) == orvo::engine::LoginResult::Ok;
    orvo::engine::WipeSecret(&password);
    if (!ok)
        return false;
    std::lock_guard<std::mutex> lock(m_lock);
    m_userName = std::move(name);
    m_level = account.level;
    m_rights = account.rights;
    m_loginCount = account.loginCount;
    return true;
}

bool CurrentUser::Login() {
    return CheckLogin();
}

bool CurrentUser::GetRecord(CurrentUserRecord* out) const {
    if (!out)
        return false;
    // Built from zeroed defaults, so userPassword stays zero, and copied to the caller's memory
    // only after the lock is released.
    CurrentUserRecord record;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        record.User_Level = m_level;
        record.User_Right = m_rights;
        record.User_Login = m_loginCount;
        platform::os::SetFieldCut(record.userName, sizeof record.userName, m_userName);
    }
    *out = record;
    return true;
}

bool CurrentUser::HasRight(uint32_t right) const {
    std::lock_guard<std::mutex> lock(m_lock);
    // A right of 0 is refused because (mask & 0) == 0 holds for every mask. With mask 5, right 4
    // passes but right 6 fails, since 5 & 6 is 4.
    return right != 0 && (m_rights & right) == right;
}

void CurrentUser::SetRecord(const CurrentUserRecord& record) {
    std::lock_guard<std::mutex> lock(m_lock);
    m_userName = std::string(platform::os::FieldText(record.userName, sizeof record.userName));
    m_level = record.User_Level;
    m_rights = record.User_Right;
    m_loginCount = record.User_Login;
}
