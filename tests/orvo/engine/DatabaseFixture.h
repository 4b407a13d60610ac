#pragma once
// The engine's database tests: a private program folder, the clock and time
// zone fixed, password hashing cheap, and engine errors collected.
#include "orvo/engine/CADODB.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/EngineReport.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/PasswordHash.h"

#include "TempDir.h"
#include "ToolOutput.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <mutex>
#include <string>
#include <vector>

namespace engine_tests {

// Runs the sqlite3 tool on a database and returns its output.
inline std::string Sqlite3(const std::filesystem::path& db, const std::string& sql) {
    const std::string cmd = "sqlite3 '" + db.string() + "' \"" + sql + "\" 2>&1";
    return testing_support::RunAndCapture(cmd);
}

inline bool HaveSqlite3Tool() {
    return std::system("sqlite3 -version >/dev/null 2>&1") == 0;
}

/** A user table as older builds and delivered databases may hold it: names
 *  compared case-sensitively, every column nullable. Each row is (name,
 *  password, level, rights, login count); a monostate value is NULL. */
inline void MakeLegacyUserDatabase(const std::filesystem::path& path,
                                   const std::vector<std::vector<platform::db::Value>>& rows) {
    std::filesystem::create_directories(path.parent_path());
    std::string error;
    auto db = platform::db::Database::Open(path, true, &error);
    ASSERT_TRUE(db) << error;
    ASSERT_TRUE(db->ExecuteScript("CREATE TABLE C_USER_CONFIG_INFO (User_Name TEXT PRIMARY KEY,"
                                  " User_Password TEXT, User_Level INTEGER, User_Right INTEGER,"
                                  " User_Login INTEGER);",
                                  &error))
        << error;
    for (const auto& row : rows)
        ASSERT_TRUE(
            db->Execute("INSERT INTO C_USER_CONFIG_INFO VALUES (?, ?, ?, ?, ?)", row, &error))
            << error;
}

class DatabaseTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (const char* tz = std::getenv("TZ"))
            m_oldTz = tz, m_hadTz = true;
        ::setenv("TZ", "UTC", 1);
        ::tzset();
        orvo::engine::SetPasswordHashIterations(64);
        orvo::engine::SetEngineErrorReporter(
            [this](const std::string& caption, const std::string& text) {
                std::lock_guard<std::mutex> lock(m_reportLock);
                m_reports.push_back(caption + "|" + text);
            });
    }
    void TearDown() override {
        orvo::engine::ShutdownOperationLog();
        platform::db::CloseSharedDatabases();
        CLocalConfigFile::Instance()->Close();
        orvo::engine::SetEngineErrorReporter({});
        orvo::engine::SetPasswordHashIterations(orvo::engine::kDefaultPasswordIterations);
        platform::os::TestClock::Reset();
        CurrentUser::Instance()->SetCredentials("", "");
        CurrentUser::Instance()->SetRecord(CurrentUserRecord{});
        if (m_hadTz)
            ::setenv("TZ", m_oldTz.c_str(), 1);
        else
            ::unsetenv("TZ");
        ::tzset();
    }
    // Moves the UTC clock to the middle of the given UTC second.
    void SetClock(int year, int month, int day, int hour, int minute, int second) {
        std::tm tm{};
        tm.tm_year = year - 1900, tm.tm_mon = month - 1, tm.tm_mday = day;
        tm.tm_hour = hour, tm.tm_min = minute, tm.tm_sec = second;
        const int64_t targetMs = static_cast<int64_t>(timegm(&tm)) * 1000 + 500;
        platform::os::TestClock::ShiftUtc(targetMs - platform::os::UtcMillis());
    }
    std::vector<std::string> Reports() {
        std::lock_guard<std::mutex> lock(m_reportLock);
        return m_reports;
    }
    std::filesystem::path Config() const { return home.path() / "config"; }

    testing_support::ProgramFolderScope home;

private:
    std::mutex m_reportLock;
    std::vector<std::string> m_reports;
    std::string m_oldTz;
    bool m_hadTz = false;
};

} // namespace engine_tests
