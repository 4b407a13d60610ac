/*
 * Compares exported log lines with a reference built by snprintf, then checks the file an export
 * writes and what a failed export leaves behind. The fixture loads language table 1033 before each
 * test and destroys it afterwards; its three rows feed both the success and the failure test.
 * Failures come from real conditions: a missing folder, a folder in the file's place, and a
 * file-size limit set in a forked child.
 */
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/LogExport.h"

#include "TempDir.h"
#include "os/AtomicFile.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdio>
#include <fstream>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

using namespace orvo::engine;

namespace {

std::string Printf(const std::string& a, const std::string& b, const std::string& c,
                   const std::string& d, const std::string& e) {
    // snprintf would cut silently at 1023 bytes; the longest line in the cases below is 201 bytes.
    char buf[1024];
    // Positive widths pad on the left, -80 pads on the right. In UTF-8 "Jürgen" is 7 bytes, so it
    // gets 17 spaces, not 18.
    std::snprintf(buf, sizeof buf, "%10s  %24s  %24s  %24s    %-80s\r\n", a.c_str(), b.c_str(),
                  c.c_str(), d.c_str(), e.c_str());
    return buf;
}

std::string ReadText(const std::filesystem::path& path) {
    std::vector<uint8_t> bytes;
    EXPECT_TRUE(platform::os::ReadWholeFile(path, &bytes));
    return std::string(bytes.begin(), bytes.end());
}

class LogExportTest : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(CLangTable::Instance()->Load(1033)); }
    void TearDown() override { CLangTable::DestroyInstance(); }

    const std::vector<LogListRow> m_rows = {
        {"1", "admin", "Login", "2011/03/02 15:07:05", "Login"},
        {"2", "bob", "", "2011/03/02 15:07:06", std::string(100, 'd')}, // unknown type, long detail
        {"3", "Jürgen Ünterstraße-Müller", "Remote Config", "2011/03/02 15:07:07", "It's \"x\""},
    };
};

} // namespace

// The line is printf's, byte for byte, widths counted in bytes; nothing is cut.
TEST_F(LogExportTest, LinesAreThePrintfForm) {
    const std::vector<std::vector<std::string>> cases = {
        {"No.", "User", "Log Type", "Time", "Details"},
        {"", "", "", "", ""},
        {"12345678901", std::string(30, 'u'), "x", "2011/03/02 15:07:05", std::string(100, 'd')},
        {"1", "Jürgen", "Ü", "t", "é"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(FormatLogExportLine(c[0], c[1], c[2], c[3], c[4]),
                  Printf(c[0], c[1], c[2], c[3], c[4]))
            << c[1];
    // 100 bytes exceed the 80 of the last column, so the line end follows the text with no
    // padding.
    const std::string line = FormatLogExportLine("1", "u", "t", "x", std::string(100, 'd'));
    EXPECT_NE(line.find(std::string(100, 'd') + "\r\n"), std::string::npos);
    // With short values the columns and gaps add up to 174 bytes.
    EXPECT_EQ(FormatLogExportLine("1", "u", "t", "x", "d").size(),
              10 + 2 + 24 + 2 + 24 + 2 + 24 + 4 + 80 + 2u);
}

TEST_F(LogExportTest, ThreeRowsGiveFourLines) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "log.txt";
    ASSERT_TRUE(WriteLogExport(path, m_rows));
    std::string expected = Printf("No.", "User", "Log Type", "Time", "Details");
    for (const LogListRow& r : m_rows)
        expected += Printf(r.number, r.user, r.type, r.time, r.details);
    const std::string text = ReadText(path);
    EXPECT_EQ(text, expected);
    size_t lines = 0;
    // Stepping 2 past each match counts a line end once.
    for (size_t at = text.find("\r\n"); at != std::string::npos; at = text.find("\r\n", at + 2))
        ++lines;
    EXPECT_EQ(lines, 4u);
    // As many '\n' as "\r\n" pairs means that no bare newline got in.
    EXPECT_EQ(std::count(text.begin(), text.end(), '\n'), 4);
    EXPECT_EQ(text.substr(text.size() - 2), "\r\n");
    // Nothing but the file itself is left in the folder.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              1);
}

// A write that fails half way leaves the file that was there as it was.
TEST_F(LogExportTest, FailedWriteKeepsTheOldFile) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "log.txt";
    // The temporary stream closes at the end of this statement, so the text is on disk before the
    // exports run.
    std::ofstream(path) << "the old export\r\n";
    EXPECT_FALSE(WriteLogExport(dir.path() / "missing" / "log.txt", m_rows));
    // A folder in the file's place cannot be replaced.
    std::filesystem::create_directories(dir.path() / "folder" / "inside");
    EXPECT_FALSE(WriteLogExport(dir.path() / "folder", m_rows));
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "folder" / "inside"));
    // A disk that fills up: the file-size limit stops the write after 100 bytes.
    const pid_t child = ::fork();
    // The limit goes into a child because a lowered hard limit would stay with the test process.
    ASSERT_GE(child, 0);
    if (child == 0) {
        // By default SIGXFSZ kills the process; ignored, it lets the write fail with an error that
        // WriteLogExport can return.
        std::signal(SIGXFSZ, SIG_IGN);
        // Four lines of at least 174 bytes need 696, well over this limit.
        const rlimit limit{100, 100};
        ::setrlimit(RLIMIT_FSIZE, &limit);
        ::_exit(WriteLogExport(path, m_rows) ? 1 : 0);
    }
    int status = 0;
    ASSERT_EQ(::waitpid(child, &status, 0), child);
    ASSERT_TRUE(WIFEXITED(status));
    // The child's code is inverted: 0 means WriteLogExport returned false.
    EXPECT_EQ(WEXITSTATUS(status), 0) << "the write did not fail";
    EXPECT_EQ(ReadText(path), "the old export\r\n");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator()),
              2); // log.txt and folder: no temporary file stays
}
