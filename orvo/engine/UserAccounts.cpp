#include "UserAccounts.h"

#include "CADODB.h"
#include "CurrentUser.h"
#include "PasswordHash.h"
#include "os/TextField.h"

namespace orvo::engine {
namespace {

constexpr char kSelectColumns[] =
    "SELECT User_Name, User_Password, User_Level, User_Right, User_Login FROM C_USER_CONFIG_INFO";

bool FitsRecord(const std::string& name, const std::string& password) {
    return platform::os::FitsField(name, CurrentUserRecord::kNameSize) &&
           password.size() < CurrentUserRecord::kPasswordSize;
}

UserAccount AccountFromRow(const platform::db::ResultSet& rs, size_t row) {
    UserAccount a;
    a.name = rs.GetText(row, "User_Name");
    a.storedPassword = rs.GetText(row, "User_Password");
    a.level = static_cast<uint32_t>(rs.GetInt(row, "User_Level"));
    a.rights = static_cast<uint32_t>(rs.GetInt(row, "User_Right"));
    a.loginCount = static_cast<uint32_t>(rs.GetInt(row, "User_Login"));
    return a;
}

bool ChangeOne(const std::string& sql, const std::vector<platform::db::Value>& params) {
    CADODB db;
    int64_t changes = 0;
    return db.OpenUserDatabase() && db.Execute(sql, params, &changes) && changes == 1;
}

bool PlainEquals(const std::string& a, const std::string& b) {
    // Same time for every position of a difference.
    uint8_t diff = a.size() == b.size() ? 0 : 1;
    for (size_t i = 0; i < a.size() && i < b.size(); ++i)
        diff |= static_cast<uint8_t>(a[i] ^ b[i]);
    return diff == 0;
}

} // namespace

bool ListUserAccounts(std::vector<UserAccount>* out) {
    CADODB db;
    if (!db.OpenUserDatabase())
        return false;
    auto rs = db.Query(std::string(kSelectColumns) + " ORDER BY User_Level ASC");
    if (!rs)
        return false;
    out->clear();
    for (size_t r = 0; r < rs->RowCount(); ++r)
        out->push_back(AccountFromRow(*rs, r));
    return true;
}

bool FindUserAccount(const std::string& name, UserAccount* out, bool* found) {
    *found = false;
    CADODB db;
    if (!db.OpenUserDatabase())
        return false;
    auto rs = db.Query(std::string(kSelectColumns) + " WHERE User_Name = ?", {name});
    if (!rs)
        return false;
    if (rs->RowCount() > 0) {
        *found = true;
        if (out)
            *out = AccountFromRow(*rs, 0);
    }
    return true;
}

bool AddUserAccount(const std::string& name, const std::string& password, uint32_t level) {
    if (name.empty() || !FitsRecord(name, password))
        return false;
    CADODB db;
    return db.OpenUserDatabase() &&
           db.Execute("INSERT INTO C_USER_CONFIG_INFO (User_Name, User_Password, User_Level,"
                      " User_Right, User_Login) VALUES (?, ?, ?, ?, 0)",
                      {name, HashPassword(password), static_cast<int64_t>(level),
                       static_cast<int64_t>(kNewAccountRights)});
}

bool SetUserPassword(const std::string& name, const std::string& password) {
    if (!FitsRecord(name, password))
        return false;
    return ChangeOne("UPDATE C_USER_CONFIG_INFO SET User_Password = ? WHERE User_Name = ?",
                     {HashPassword(password), name});
}

bool ClearUserPassword(const std::string& name) {
    return SetUserPassword(name, std::string());
}

bool SetUserRights(const std::string& name, uint32_t rights) {
    return ChangeOne("UPDATE C_USER_CONFIG_INFO SET User_Right = ? WHERE User_Name = ?",
                     {static_cast<int64_t>(rights), name});
}

bool DeleteUserAccount(const std::string& name) {
    return ChangeOne("DELETE FROM C_USER_CONFIG_INFO WHERE User_Name = ?", {name});
}

LoginResult CheckUserLogin(const std::string& name, const std::string& password, UserAccount* out) {
    if (!FitsRecord(name, password))
        return LoginResult::BadValue;
    CADODB db;
    if (!db.OpenUserDatabase())
        return LoginResult::DatabaseError;
    auto rs = db.Query(std::string(kSelectColumns) + " WHERE User_Name = ?", {name});
    if (!rs)
        return LoginResult::DatabaseError;
    if (rs->RowCount() == 0)
        return LoginResult::UnknownUser;
    const UserAccount account = AccountFromRow(*rs, 0);
    if (IsPasswordHash(account.storedPassword)) {
        if (!VerifyPasswordHash(account.storedPassword, password))
            return LoginResult::WrongPassword;
    } else {
        if (!PlainEquals(account.storedPassword, password))
            return LoginResult::WrongPassword;
        // A plain password from an older database: replace it by its hash,
        // only if nobody changed it in the meantime.
        db.Execute("UPDATE C_USER_CONFIG_INFO SET User_Password = ?"
                   " WHERE User_Name = ? AND User_Password = ?",
                   {HashPassword(password), name, account.storedPassword});
    }
    if (!db.Execute("UPDATE C_USER_CONFIG_INFO SET User_Login = User_Login + 1 WHERE User_Name = ?",
                    {name}))
        return LoginResult::DatabaseError;
    if (out)
        *out = account;
    return LoginResult::Ok;
}

bool ListLoginNames(std::vector<std::string>* out) {
    CADODB db;
    if (!db.OpenUserDatabase())
        return false;
    auto rs = db.Query("SELECT User_Name FROM C_USER_CONFIG_INFO WHERE User_Login > 0"
                       " ORDER BY User_Login DESC");
    if (!rs)
        return false;
    out->clear();
    for (size_t r = 0; r < rs->RowCount(); ++r)
        out->push_back(rs->GetText(r, "User_Name"));
    return true;
}

} // namespace orvo::engine
