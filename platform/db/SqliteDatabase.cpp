/*
 * Runs SQL on one SQLite connection per Database and keeps a process-wide map of shared
 * connections. A call takes m_lock, gets a cached statement from Prepare, binds its values, steps
 * it to the end and resets it for the next use. Batches run the same path under a single hold of
 * the lock, between BEGIN and COMMIT. SharedDatabase sits on top, with its own lock, and hands out
 * one connection per path as long as the file behind that path stays the same.
 */
#include "SqliteDatabase.h"

#include <sqlite3.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <strings.h>
#include <sys/stat.h>
#include <unistd.h>

namespace platform::db {

// When a query yields two columns of the same name, the first one is found.
int ResultSet::Column(const std::string& name) const {
    for (size_t i = 0; i < columns.size(); ++i)
        if (::strcasecmp(columns[i].c_str(), name.c_str()) == 0)
            return static_cast<int>(i);
    return -1;
}

int64_t ResultSet::GetInt(size_t row, const std::string& column) const {
    const int c = Column(column);
    if (c < 0 || row >= rows.size())
        return 0;
    const Value& v = rows[row][static_cast<size_t>(c)];
    if (const auto* i = std::get_if<int64_t>(&v))
        return *i;
    // strtoll reads the leading number only: "12ab" gives 12 and "ab" gives 0, so a 0 does not
    // tell a real zero from NULL, text or a missing cell.
    if (const auto* s = std::get_if<std::string>(&v))
        return std::strtoll(s->c_str(), nullptr, 10);
    return 0;
}

std::string ResultSet::GetText(size_t row, const std::string& column) const {
    const int c = Column(column);
    if (c < 0 || row >= rows.size())
        return std::string();
    const Value& v = rows[row][static_cast<size_t>(c)];
    if (const auto* s = std::get_if<std::string>(&v))
        return *s;
    if (const auto* i = std::get_if<int64_t>(&v))
        return std::to_string(*i);
    return std::string();
}

std::unique_ptr<Database> Database::Open(const std::filesystem::path& path, bool create,
                                         std::string* error) {
    if (create) {
        // Make the file ourselves so that it never exists with wider rights.
        const int fd = ::open(path.c_str(), O_CREAT | O_EXCL | O_WRONLY | O_CLOEXEC, 0600);
        // The empty file is enough, since SQLite treats a zero-length file as a new database.
        // EEXIST is no error: the existing file is opened with whatever mode it has.
        if (fd >= 0)
            ::close(fd);
        else if (errno != EEXIST) {
            if (error)
                *error = "cannot create " + path.string() + ": " + std::strerror(errno);
            return nullptr;
        }
    }
    sqlite3* db = nullptr;
    const int rc =
        sqlite3_open_v2(path.c_str(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_FULLMUTEX, nullptr);
    if (rc != SQLITE_OK) {
        if (error)
            *error = std::string("cannot open ") + path.string() + ": " +
                     (db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        // SQLite usually hands back a handle even when opening fails, and it must be closed. The
        // message is copied out first because it belongs to that handle; closing null does
        // nothing.
        sqlite3_close(db);
        return nullptr;
    }
    // Another process or connection holding the file waits a little instead
    // of failing at once.
    sqlite3_busy_timeout(db, 5000);
    return std::unique_ptr<Database>(new Database(db, path));
}

// Statements are finalized first: sqlite3_close refuses with SQLITE_BUSY while prepared statements
// remain, and the connection would stay open.
Database::~Database() {
    for (auto& [sql, stmt] : m_statements)
        sqlite3_finalize(stmt);
    sqlite3_close(m_db);
}

// The cache is keyed by the exact SQL text and entries stay until the destructor, so callers
// should keep the text constant and pass what varies as parameters. Only the first statement in
// sql is compiled; scripts go through ExecuteScript. The caller must hold m_lock.
sqlite3_stmt* Database::Prepare(const std::string& sql, std::string* error) {
    auto it = m_statements.find(sql);
    if (it != m_statements.end()) {
        // SQLite rejects binding on a statement that is still mid-run, hence the reset. Reset
        // alone keeps the old values, so they are cleared separately.
        sqlite3_reset(it->second);
        sqlite3_clear_bindings(it->second);
        return it->second;
    }
    sqlite3_stmt* stmt = nullptr;
    if (sqlite3_prepare_v2(m_db, sql.c_str(), static_cast<int>(sql.size()), &stmt, nullptr) !=
        SQLITE_OK) {
        if (error)
            *error = sqlite3_errmsg(m_db);
        sqlite3_finalize(stmt);
        return nullptr;
    }
    m_statements.emplace(sql, stmt);
    return stmt;
}

bool Database::Bind(sqlite3_stmt* stmt, const std::vector<Value>& params, std::string* error) {
    // SQLite would treat an unbound parameter as NULL without complaint, so a count mismatch is
    // refused here.
    if (static_cast<int>(params.size()) != sqlite3_bind_parameter_count(stmt)) {
        if (error)
            *error = "wrong number of values for the statement";
        return false;
    }
    for (size_t i = 0; i < params.size(); ++i) {
        // SQLite numbers parameters from 1, the vector from 0. SQLITE_TRANSIENT below makes SQLite
        // copy the text, so params need not outlive this call.
        const int n = static_cast<int>(i + 1);
        int rc = SQLITE_OK;
        if (const auto* v = std::get_if<int64_t>(&params[i]))
            rc = sqlite3_bind_int64(stmt, n, *v);
        else if (const auto* s = std::get_if<std::string>(&params[i]))
            rc = sqlite3_bind_text(stmt, n, s->data(), static_cast<int>(s->size()),
                                   SQLITE_TRANSIENT);
        else
            rc = sqlite3_bind_null(stmt, n);
        if (rc != SQLITE_OK) {
            if (error)
                *error = sqlite3_errmsg(m_db);
            return false;
        }
    }
    return true;
}

// Runs the statement to its end, collecting rows when out is given and discarding them otherwise.
// On an error midway, out keeps the rows read so far, so callers must check the result before
// using it.
bool Database::Step(sqlite3_stmt* stmt, ResultSet* out, std::string* error) {
    if (out) {
        out->columns.clear();
        out->rows.clear();
        const int count = sqlite3_column_count(stmt);
        for (int c = 0; c < count; ++c)
            out->columns.emplace_back(sqlite3_column_name(stmt, c));
    }
    for (;;) {
        const int rc = sqlite3_step(stmt);
        if (rc == SQLITE_DONE)
            break;
        if (rc != SQLITE_ROW) {
            if (error)
                *error = sqlite3_errmsg(m_db);
            // Reset only after the message is taken; it leaves the cached statement ready for
            // reuse.
            sqlite3_reset(stmt);
            return false;
        }
        if (!out)
            continue;
        std::vector<Value> row;
        const int count = sqlite3_column_count(stmt);
        for (int c = 0; c < count; ++c) {
            switch (sqlite3_column_type(stmt, c)) {
            case SQLITE_NULL:
                row.emplace_back(std::monostate{});
                break;
            case SQLITE_INTEGER:
                row.emplace_back(static_cast<int64_t>(sqlite3_column_int64(stmt, c)));
                break;
            // Floats and blobs land here too and are stored as text. sqlite3_column_text must run
            // before sqlite3_column_bytes, because it may convert the value and the byte count has
            // to match the converted form.
            default: {
                const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(stmt, c));
                row.emplace_back(std::string(text ? text : "",
                                             static_cast<size_t>(sqlite3_column_bytes(stmt, c))));
            }
            }
        }
        out->rows.push_back(std::move(row));
    }
    // Without this reset a finished statement would depend on its next use to be rewound.
    sqlite3_reset(stmt);
    return true;
}

// Needs m_lock held by the caller. ExecuteBatch uses this instead of Execute because std::mutex is
// not recursive and locking it again would deadlock.
bool Database::ExecuteLocked(const std::string& sql, const std::vector<Value>& params,
                             std::string* error, int64_t* changes) {
    sqlite3_stmt* stmt = Prepare(sql, error);
    if (!stmt || !Bind(stmt, params, error) || !Step(stmt, nullptr, error))
        return false;
    // SQLite reports the count of the latest INSERT, UPDATE or DELETE; a statement of another
    // kind, such as CREATE TABLE, leaves the earlier count in place.
    if (changes)
        *changes = sqlite3_changes64(m_db);
    return true;
}

bool Database::Execute(const std::string& sql, const std::vector<Value>& params, std::string* error,
                       int64_t* changes) {
    std::lock_guard<std::mutex> lock(m_lock);
    return ExecuteLocked(sql, params, error, changes);
}

bool Database::Query(const std::string& sql, const std::vector<Value>& params, ResultSet* out,
                     std::string* error) {
    std::lock_guard<std::mutex> lock(m_lock);
    ResultSet scratch;
    sqlite3_stmt* stmt = Prepare(sql, error);
    // If preparing or binding fails, out is not touched; Step is what clears it.
    return stmt && Bind(stmt, params, error) && Step(stmt, out ? out : &scratch, error);
}

bool Database::ExecuteBatch(
    const std::vector<std::pair<std::string, std::vector<Value>>>& statements, std::string* error) {
    std::lock_guard<std::mutex> lock(m_lock);
    // IMMEDIATE takes the write lock at the start, so a competing writer is met here, before any
    // statement has run, and not halfway through the batch.
    if (!ExecuteLocked("BEGIN IMMEDIATE", {}, error, nullptr))
        return false;
    for (const auto& [sql, params] : statements) {
        if (!ExecuteLocked(sql, params, error, nullptr)) {
            // The rollback gets its own message string so that the caller still sees the error
            // that caused it.
            std::string ignored;
            ExecuteLocked("ROLLBACK", {}, &ignored, nullptr);
            return false;
        }
    }
    // A failed COMMIT, for example on a busy file, can leave the transaction open; without the
    // rollback the next BEGIN on this connection would fail.
    if (!ExecuteLocked("COMMIT", {}, error, nullptr)) {
        std::string ignored;
        ExecuteLocked("ROLLBACK", {}, &ignored, nullptr);
        return false;
    }
    return true;
}

// sqlite3_exec runs the statements in order and stops at the first error. No transaction is added,
// so earlier statements stay in effect unless the script opens its own.
bool Database::ExecuteScript(const std::string& sql, std::string* error) {
    std::lock_guard<std::mutex> lock(m_lock);
    char* message = nullptr;
    if (sqlite3_exec(m_db, sql.c_str(), nullptr, nullptr, &message) != SQLITE_OK) {
        if (error)
            *error = message ? message : "error";
        // SQLite allocated the message, so it must be released with sqlite3_free, after the copy
        // above.
        sqlite3_free(message);
        return false;
    }
    return true;
}

namespace {

// Device and inode together identify the file that was opened, independent of its name.
struct SharedEntry {
    std::shared_ptr<Database> db;
    dev_t device = 0;
    ino_t inode = 0;
};

std::mutex g_sharedLock;
std::map<std::string, SharedEntry> g_shared;

bool FileIdentity(const std::filesystem::path& path, dev_t* device, ino_t* inode) {
    struct stat st {};
    if (::stat(path.c_str(), &st) != 0)
        return false;
    *device = st.st_dev;
    *inode = st.st_ino;
    return true;
}

} // namespace

std::shared_ptr<Database> SharedDatabase(const std::filesystem::path& path, bool create,
                                         std::string* error) {
    // Held across the open as well, so two threads asking first for the same path cannot create
    // two connections.
    std::lock_guard<std::mutex> lock(g_sharedLock);
    // Normalising is purely textual: "a/./b.db" and "a/b.db" share a key, while a symbolic link or
    // a relative and an absolute spelling get separate ones.
    const std::string key = path.lexically_normal().string();
    auto it = g_shared.find(key);
    if (it != g_shared.end()) {
        // A kept connection is used only while it still reaches the file of
        // that name: a file removed or replaced meanwhile gets a new one.
        dev_t device = 0;
        ino_t inode = 0;
        if (FileIdentity(path, &device, &inode) && device == it->second.device &&
            inode == it->second.inode)
            return it->second.db;
        // This drops only the map's reference; callers still holding the old connection keep it
        // open until they let go.
        g_shared.erase(it);
    }
    std::shared_ptr<Database> db = Database::Open(path, create, error);
    if (!db)
        return nullptr;
    SharedEntry entry;
    entry.db = db;
    FileIdentity(path, &entry.device, &entry.inode);
    g_shared[key] = std::move(entry);
    return db;
}

// A connection really closes when its last shared_ptr goes, so one still held by a caller outlives
// this call.
void CloseSharedDatabases() {
    std::lock_guard<std::mutex> lock(g_sharedLock);
    g_shared.clear();
}

} // namespace platform::db
