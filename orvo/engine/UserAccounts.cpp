/*
 * Reads and changes the operator accounts in the user database. Each operation opens the database
 * through its own CADODB object, so nothing is kept here between calls. Simple changes go through
 * ChangeRows, and account rows become UserAccount values in AccountFromRow. CheckUserLogin
 * combines reading and writing: it reads the row, judges the password, then counts the login with
 * an update that applies only while the row still matches what was read.
 */
#include "UserAccounts.h"

#include "CADODB.h"
#include "CurrentUser.h"
#include "PasswordHash.h"
#include "UserRight.h"
#include "os/TextField.h"

namespace orvo::engine {
namespace {

// The alias gives rowid a column name by which CheckUserLogin can fetch it.
constexpr char kSelectColumns[] =
    "SELECT rowid AS Row_Key, User_Name, User_Password, User_Level, User_Right, User_Login"
    " FROM C_USER_CONFIG_INFO";
// Ordering by rowid makes the first match a fixed one when several names differ only in letter
// case.
constexpr char kByName[] = " WHERE User_Name = ? COLLATE NOCASE ORDER BY rowid";

// The login's one statement: the count, and the password's stored form when
// it was still in clear. It names the row that was checked and the password
// value that was judged, so a row changed or deleted in the meantime is not
// counted.
constexpr char kCountLogin[] =
    "UPDATE C_USER_CONFIG_INFO SET User_Login = COALESCE(User_Login, 0) + 1"
    " WHERE rowid = ? AND User_Name = ? COLLATE NOCASE AND COALESCE(User_Password, '') = ?";
// The new password is the first parameter and the judged one the last. WHERE is evaluated against
// the old row, so setting User_Password does not disturb the comparison.
constexpr char kCountLoginAndStore[] =
    "UPDATE C_USER_CONFIG_INFO SET User_Login = COALESCE(User_Login, 0) + 1, User_Password = ?"
    " WHERE rowid = ? AND User_Name = ? COLLATE NOCASE AND COALESCE(User_Password, '') = ?";

// The limit applies to the typed password, not to its stored form, which is 119 characters long
// with a six-digit count. The comparison is strict, which leaves one byte for a terminating zero.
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

// Runs a statement on the user database; true when it changed a row.
bool ChangeRows(const std::string& sql, const std::vector<platform::db::Value>& params) {
    CADODB db;
    int64_t changes = 0;
    // An update that runs but matches no row leaves changes at 0, so the caller gets the same
    // false as for a database error.
    return db.OpenUserDatabase() && db.Execute(sql, params, &changes) && changes > 0;
}

} // namespace

bool ListUserAccounts(std::vector<UserAccount>* out) {
    CADODB db;
    if (!db.OpenUserDatabase())
        return false;
    auto rs = db.Query(std::string(kSelectColumns) + " ORDER BY User_Level ASC, rowid");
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
    auto rs = db.Query(std::string(kSelectColumns) + kByName, {name});
    if (!rs)
        return false;
    if (rs->RowCount() > 0) {
        *found = true;
        // out may be null when only the existence of the name matters.
        if (out)
            *out = AccountFromRow(*rs, 0);
    }
    return true;
}

bool AddUserAccount(const std::string& name, const std::string& password, uint32_t level) {
    if (name.empty() || !FitsRecord(name, password))
        return false;
    // One statement: the test for the name in any letter case and the insert.
    return ChangeRows("INSERT INTO C_USER_CONFIG_INFO (User_Name, User_Password, User_Level,"
                      " User_Right, User_Login) SELECT ?, ?, ?, ?, 0 WHERE NOT EXISTS"
                      " (SELECT 1 FROM C_USER_CONFIG_INFO WHERE User_Name = ? COLLATE NOCASE)",
                      {name, MakeStoredPassword(password), static_cast<int64_t>(level),
                       static_cast<int64_t>(NEW_USER_RIGHTS), name});
}

bool SetUserPassword(const std::string& name, const std::string& password) {
    if (!FitsRecord(name, password))
        return false;
    // If several rows match the name in different letter case, they all receive the same text,
    // salt included, because the hash is made once per call.
    return ChangeRows(
        "UPDATE C_USER_CONFIG_INFO SET User_Password = ? WHERE User_Name = ? COLLATE NOCASE",
        {MakeStoredPassword(password), name});
}

// Going through SetUserPassword means an overlong name is refused here too.
bool ClearUserPassword(const std::string& name) {
    return SetUserPassword(name, std::string());
}

bool SetUserRights(const std::string& name, uint32_t rights) {
    // The mask is stored as given; RightsMaskFromChecks is what limits it to bits that can be
    // granted. Widening to 64 bits keeps it from being stored as a negative number.
    return ChangeRows(
        "UPDATE C_USER_CONFIG_INFO SET User_Right = ? WHERE User_Name = ? COLLATE NOCASE",
        {static_cast<int64_t>(rights), name});
}

bool DeleteUserAccount(const std::string& name) {
    return ChangeRows("DELETE FROM C_USER_CONFIG_INFO WHERE User_Name = ? COLLATE NOCASE", {name});
}

LoginResult CheckUserLogin(const std::string& name, const std::string& password, UserAccount* out) {
    // Overlong input is refused before the database is opened.
    if (!FitsRecord(name, password))
        return LoginResult::BadValue;
    CADODB db;
    if (!db.OpenUserDatabase())
        return LoginResult::DatabaseError;
    auto rs = db.Query(std::string(kSelectColumns) + kByName, {name});
    if (!rs)
        return LoginResult::DatabaseError;
    if (rs->RowCount() == 0)
        return LoginResult::UnknownUser;
    if (rs->RowCount() > 1)
        return LoginResult::AmbiguousUser; // "bob" and "Bob" of an older table
    const UserAccount account = AccountFromRow(*rs, 0);
    if (!CheckStoredPassword(account.storedPassword, password))
        return LoginResult::WrongPassword;
    const int64_t rowKey = rs->GetInt(0, "Row_Key");
    int64_t changes = 0;
    // A value already in stored form only needs the count raised. A clear value has just been
    // found equal to password, so hashing password replaces it without changing what the user
    // types. Each parameter list must follow the order of the question marks in its statement.
    const bool done =
        IsPasswordHash(account.storedPassword)
            ? db.Execute(kCountLogin, {rowKey, name, account.storedPassword}, &changes)
            : db.Execute(kCountLoginAndStore,
                         {MakeStoredPassword(password), rowKey, name, account.storedPassword},
                         &changes);
    if (!done)
        return LoginResult::DatabaseError;
    if (changes != 1)
        return LoginResult::WrongPassword; // the row or its password changed meanwhile
    // The account was copied before the update, so storedPassword is the value as read, even when
    // a clear password has just been replaced.
    if (out)
        *out = account;
    return LoginResult::Ok;
}

bool ListLoginNames(std::vector<std::string>* out) {
    CADODB db;
    if (!db.OpenUserDatabase())
        return false;
    // A null count is treated as 0 and left out; equal counts keep rowid order.
    auto rs = db.Query("SELECT User_Name FROM C_USER_CONFIG_INFO WHERE COALESCE(User_Login, 0) > 0"
                       " ORDER BY User_Login DESC, rowid");
    if (!rs)
        return false;
    // Cleared only after the query has succeeded, so a failed call leaves the caller's list as it
    // was.
    out->clear();
    for (size_t r = 0; r < rs->RowCount(); ++r)
        out->push_back(rs->GetText(r, "User_Name"));
    return true;
}

} // namespace orvo::engine
