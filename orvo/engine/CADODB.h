#pragma once
/**
 * The database wrapper of the local databases, over the SQLite layer
 * (platform/db). The files are config/SysDB.db (operator accounts, table
 * C_USER_CONFIG_INFO) and config/SysLog.db (operation and alarm log, table
 * C_LOG_INFO) in the program folder; a missing file is created on first use
 * with its table (and, for SysDB.db, the privileged account "admin", an
 * administrator with every right, whose initial password is the
 * InitialAdminPassword setting, see LocalDefaultSettings.h). Files are
 * created with mode 0600; there is no database password. The first opening of
 * a user database in a run turns the administrator level 0 of earlier builds
 * into 1.
 *
 * A CADODB is cheap: it borrows the program's one kept-open connection to the
 * file, so creating one per operation does not open the file each time.
 * Every statement binds its values ("?" placeholders).
 *
 * Errors are reported through ReportEngineError (EngineReport.h), which the
 * window layer routes to the GUI thread: never a message box from the thread
 * that hit the error. Any thread may use its own CADODB.
 */
#include "db/SqliteDatabase.h"

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

class CADODB {
public:
    CADODB() = default;
    virtual ~CADODB();

    /** Connects to a database file (creating it empty with mode 0600 when
     *  create is set and it is missing). False after reporting the error. */
    bool Open(const std::filesystem::path& path, bool create = false);
    /** The user database (created with its table and "admin" when missing). */
    bool OpenUserDatabase();
    /** The log database (created with its table when missing). */
    bool OpenLogDatabase();

    /** Runs a statement that returns rows; nullptr (error reported) on failure. */
    std::unique_ptr<platform::db::ResultSet>
    Query(const std::string& sql, const std::vector<platform::db::Value>& params = {});
    /** Runs a statement that returns no rows; *changes = rows changed. */
    bool Execute(const std::string& sql, const std::vector<platform::db::Value>& params = {},
                 int64_t* changes = nullptr);
    /** Runs statements in one transaction (all or none). */
    bool ExecuteBatch(
        const std::vector<std::pair<std::string, std::vector<platform::db::Value>>>& statements);
    /** Gives up the connection (the shared connection itself stays open). */
    void Close();

    static std::filesystem::path UserDatabasePath(); ///< <program folder>/config/SysDB.db
    static std::filesystem::path LogDatabasePath();  ///< <program folder>/config/SysLog.db

    /** Creates whichever of the two databases is missing (start-up). */
    static bool EnsureLocalDatabases();

private:
    void ReportError(const std::string& what, const std::string& error) const;

    std::shared_ptr<platform::db::Database> m_connection;
};
