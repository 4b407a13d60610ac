/*
 * Creates the two local SQLite files when they are missing and runs statements on a shared
 * connection to one of them. The open functions for the user and log files first make sure that
 * the file exists, then connect; Query, Execute and ExecuteBatch work only after such a connection
 * and fail without one. Creation and the one-time level update share a process-wide lock, while
 * each object holds just its own reference to the connection.
 */
#include "CADODB.h"

#include "CurrentUser.h"
#include "EngineReport.h"
#include "GlobalHelpers.h"
#include "LocalDefaultSettings.h"
#include "PasswordHash.h"
#include "UserRight.h"

#include <cstdio>
#include <mutex>
#include <set>
#include <system_error>
#include <unistd.h>

using platform::db::Database;
using platform::db::ResultSet;
using platform::db::Value;

namespace {

// Names compare without regard to letter case, so "bob" and "Bob" are one name.
constexpr char kUserSchema[] = "CREATE TABLE C_USER_CONFIG_INFO ("
                               " User_Name TEXT NOT NULL COLLATE NOCASE PRIMARY KEY,"
                               " User_Password TEXT NOT NULL DEFAULT '',"
                               " User_Level INTEGER NOT NULL DEFAULT 4,"
                               " User_Right INTEGER NOT NULL DEFAULT 17667,"
                               " User_Login INTEGER NOT NULL DEFAULT 0);";

constexpr char kLogSchema[] =
    "CREATE TABLE C_LOG_INFO ("
    " Log_Time TEXT NOT NULL,"
    " Log_Operate_User TEXT NOT NULL DEFAULT '',"
    " Log_Major_Type INTEGER NOT NULL,"
    " Log_Minor_Type INTEGER NOT NULL,"
    " Log_Content TEXT NOT NULL DEFAULT '');"
    // The log search reads by time; the retention purge deletes by type and time.
    "CREATE INDEX C_LOG_INFO_TIME ON C_LOG_INFO (Log_Time);"
    "CREATE INDEX C_LOG_INFO_TYPE_TIME ON C_LOG_INFO (Log_Major_Type, Log_Time);";

// The privileged account of a new user database: an administrator with
// every right.
constexpr int64_t kAdminLevel = USER_LEVEL_ADMINISTRATOR;
constexpr int64_t kAdminRights = ALL_USER_RIGHTS;

// Earlier builds wrote the administrator level as 0; the level is now 1.
constexpr char kLevelMigration[] =
    "UPDATE C_USER_CONFIG_INFO SET User_Level = 1 WHERE User_Level = 0";

// Taken by EnsureDatabase and again by OpenUserDatabase. It is not recursive, so code that holds
// it must not call either of them.
std::mutex g_createLock;
std::set<std::filesystem::path> g_migratedUserDatabases; // under g_createLock

// Builds a new database under a temporary name and renames it into place, so
// a half-made database never carries the real name.
bool CreateDatabase(const std::filesystem::path& path, bool users, std::string* error) {
    std::error_code ec;
    // The result is not checked here: if the folder cannot be made, opening the file below fails
    // and supplies the error text.
    std::filesystem::create_directories(path.parent_path(), ec);
    // The process id keeps two running programs from building in the same file, for example
    // SysDB.db.new-4242 for process 4242. The temporary file sits in the target's own folder, so
    // the later rename stays within one file system.
    const std::filesystem::path temp =
        path.string() + ".new-" + std::to_string(static_cast<long>(::getpid()));
    // A file left by an interrupted run with the same process id would already hold the table, and
    // CREATE TABLE would then fail.
    std::filesystem::remove(temp, ec);
    bool ok = false;
    {
        // The inner block ends the life of db, so this handle is gone before the file is renamed
        // or removed.
        std::unique_ptr<Database> db = Database::Open(temp, true, error);
        if (db) {
            ok = db->ExecuteScript(users ? kUserSchema : kLogSchema, error);
            if (ok && users) {
                const auto settings = orvo::engine::LoadLocalDefaultSettings();
                // A password that the log-in could never match is refused.
                if (settings.initialOperatorPassword.size() >= CurrentUserRecord::kPasswordSize) {
                    // Clearing ok skips the insert below and leads to the removal of the temporary
                    // file, so no user database appears without its admin account.
                    ok = false;
                    if (error)
                        *error = "the InitialAdminPassword setting is too long";
                }
                // The password goes through MakeStoredPassword and is bound as a value; the
                // setting's text itself is not written to the table.
                ok = ok &&
                     db->Execute(
                         "INSERT INTO C_USER_CONFIG_INFO (User_Name, User_Password, User_Level,"
                         " User_Right, User_Login) VALUES (?, ?, ?, ?, 0)",
                         {std::string("admin"),
                          orvo::engine::MakeStoredPassword(settings.initialOperatorPassword),
                          kAdminLevel, kAdminRights},
                         error);
            }
        }
    }
    if (ok) {
        std::filesystem::rename(temp, path, ec);
        if (ec) {
            ok = false;
            if (error)
                *error = "cannot create " + path.string() + ": " + ec.message();
        }
    }
    // Reached after a failed open, script, insert or rename alike. SQLite may leave its rollback
    // journal beside the file under the same name plus "-journal", so that is removed too.
    if (!ok) {
        std::filesystem::remove(temp, ec);
        std::filesystem::remove(temp.string() + "-journal", ec);
    }
    return ok;
}

// The existence test runs under the lock: of two threads that both need a missing file, the second
// waits, finds the finished file and returns true. A file that exists is accepted as it is,
// without a look at its tables.
bool EnsureDatabase(const std::filesystem::path& path, bool users, std::string* error) {
    std::lock_guard<std::mutex> lock(g_createLock);
    std::error_code ec;
    if (std::filesystem::exists(path, ec))
        return true;
    return CreateDatabase(path, users, error);
}

} // namespace

CADODB::~CADODB() {
    Close();
}

std::filesystem::path CADODB::UserDatabasePath() {
    return std::filesystem::path(GetAppDirectory()) / "config" / "SysDB.db";
}

std::filesystem::path CADODB::LogDatabasePath() {
    return std::filesystem::path(GetAppDirectory()) / "config" / "SysLog.db";
}

void CADODB::ReportError(const std::string& what, const std::string& error) const {
    orvo::engine::ReportEngineError("Error", what + ": " + error);
}

bool CADODB::Open(const std::filesystem::path& path, bool create) {
    // The old connection is dropped first, so after a failed open the object has no connection
    // rather than still pointing at the previous file.
    Close();
    std::string error;
    m_connection = platform::db::SharedDatabase(path, create, &error);
    if (!m_connection) {
        ReportError("Database", error);
        return false;
    }
    return true;
}

// Static, so it reports directly instead of through ReportError. The user database comes first,
// and its failure ends the call before the log database is tried.
bool CADODB::EnsureLocalDatabases() {
    std::string error;
    if (!EnsureDatabase(UserDatabasePath(), true, &error)) {
        orvo::engine::ReportEngineError("Error", "Database: " + error);
        return false;
    }
    if (!EnsureDatabase(LogDatabasePath(), false, &error)) {
        orvo::engine::ReportEngineError("Error", "Database: " + error);
        return false;
    }
    return true;
}

bool CADODB::OpenUserDatabase() {
    const std::filesystem::path path = UserDatabasePath();
    std::string error;
    if (!EnsureDatabase(path, true, &error)) {
        ReportError("Database", error);
        return false;
    }
    // The create flag stays false here: a file that vanished since the check gives an error
    // instead of an empty database without its table.
    if (!Open(path))
        return false;
    // Once per file and run: the levels of an earlier build's database.
    std::lock_guard<std::mutex> lock(g_createLock);
    // insert().second is true only for the first insertion of this path. The path is recorded
    // before the update runs, so a failed update is not tried again in this run. Holding the lock
    // here is possible because EnsureDatabase released it on return and Execute does not take it.
    if (g_migratedUserDatabases.insert(path).second)
        Execute(kLevelMigration); // a failure is reported; the accounts stay readable
    return true;
}

bool CADODB::OpenLogDatabase() {
    std::string error;
    if (!EnsureDatabase(LogDatabasePath(), false, &error)) {
        ReportError("Database", error);
        return false;
    }
    return Open(LogDatabasePath());
}

std::unique_ptr<ResultSet> CADODB::Query(const std::string& sql, const std::vector<Value>& params) {
    // A missing connection gives nullptr without a report from here; only a statement that fails
    // is reported. A caller tells failure from an empty result by the pointer, not by the row
    // count.
    if (!m_connection)
        return nullptr;
    auto result = std::make_unique<ResultSet>();
    std::string error;
    if (!m_connection->Query(sql, params, result.get(), &error)) {
        ReportError("Database", error);
        return nullptr;
    }
    return result;
}

bool CADODB::Execute(const std::string& sql, const std::vector<Value>& params, int64_t* changes) {
    if (!m_connection)
        return false;
    std::string error;
    if (!m_connection->Execute(sql, params, &error, changes)) {
        ReportError("Database", error);
        return false;
    }
    return true;
}

bool CADODB::ExecuteBatch(
    const std::vector<std::pair<std::string, std::vector<Value>>>& statements) {
    if (!m_connection)
        return false;
    std::string error;
    if (!m_connection->ExecuteBatch(statements, &error)) {
        ReportError("Database", error);
        return false;
    }
    return true;
}

void CADODB::Close() {
    m_connection.reset();
}
