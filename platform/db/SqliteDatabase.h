#pragma once
/**
 * A small database layer over SQLite.
 *
 * - Every statement takes its values as bound parameters ("?"); no SQL is
 *   ever built from values.
 * - A database file created here gets mode 0600. There is no database
 *   password.
 * - One connection per file is kept open for the whole program
 *   (SharedDatabase), so a burst of writes does not open and close the file
 *   per row. Each Database serialises its callers with its own lock, so any
 *   thread may call any member.
 * - Errors come back as false plus a message (the SQLite error text, never a
 *   bound value).
 */
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <variant>
#include <vector>

struct sqlite3;
struct sqlite3_stmt;

namespace platform::db {

/** A bound value or a column value: NULL, integer or text. */
using Value = std::variant<std::monostate, int64_t, std::string>;

/** The rows of a query, columns found by name. */
class ResultSet {
public:
    std::vector<std::string> columns;
    std::vector<std::vector<Value>> rows;

    size_t RowCount() const { return rows.size(); }
    /** Column index by name (case-insensitive), -1 when absent. */
    int Column(const std::string& name) const;
    /** Integer of a cell (0 for NULL or absent; text converted). */
    int64_t GetInt(size_t row, const std::string& column) const;
    /** Text of a cell ("" for NULL or absent; integers converted). */
    std::string GetText(size_t row, const std::string& column) const;
};

class Database {
public:
    /**
     * Opens the file; with create, a missing file is made (mode 0600),
     * otherwise a missing file fails. nullptr and *error on failure.
     */
    static std::unique_ptr<Database> Open(const std::filesystem::path& path, bool create,
                                          std::string* error);
    ~Database();
    Database(const Database&) = delete;
    Database& operator=(const Database&) = delete;

    /** Runs a statement that returns no rows; *changes = rows changed. */
    bool Execute(const std::string& sql, const std::vector<Value>& params, std::string* error,
                 int64_t* changes = nullptr);
    /** Runs a statement that returns rows. */
    bool Query(const std::string& sql, const std::vector<Value>& params, ResultSet* out,
               std::string* error);
    /** Runs several statements inside one transaction (all or none). Each
     *  entry is (sql, params). */
    bool ExecuteBatch(const std::vector<std::pair<std::string, std::vector<Value>>>& statements,
                      std::string* error);
    /** Runs fixed SQL without values (schema set-up). */
    bool ExecuteScript(const std::string& sql, std::string* error);

    const std::filesystem::path& Path() const { return m_path; }

private:
    Database(sqlite3* db, std::filesystem::path path) : m_db(db), m_path(std::move(path)) {}
    sqlite3_stmt* Prepare(const std::string& sql, std::string* error);
    bool Bind(sqlite3_stmt* stmt, const std::vector<Value>& params, std::string* error);
    bool Step(sqlite3_stmt* stmt, ResultSet* out, std::string* error);
    bool ExecuteLocked(const std::string& sql, const std::vector<Value>& params, std::string* error,
                       int64_t* changes);

    std::mutex m_lock;
    sqlite3* m_db = nullptr;
    std::filesystem::path m_path;
    std::map<std::string, sqlite3_stmt*> m_statements; // prepared once, reused
};

/**
 * The program's one connection to a database file, opened on first use and
 * kept until CloseSharedDatabases. With create, a missing file is made.
 * nullptr and *error when it cannot be opened (a later call tries again).
 */
std::shared_ptr<Database> SharedDatabase(const std::filesystem::path& path, bool create,
                                         std::string* error);
/** Closes every shared connection (program exit, tests). */
void CloseSharedDatabases();

} // namespace platform::db
