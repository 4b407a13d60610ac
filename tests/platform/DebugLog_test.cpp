/*
 * Pins down the debug log as seen from outside: the level read from Config.ini in the program
 * folder, and the layout of a written line. Both tests open a ProgramFolderScope before their
 * first log call, since Config.ini is looked up in that folder.
 */
#include "TempDir.h"
#include "os/DebugLog.h"

#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

namespace {

void Log(const char* prefix, const char* fmt, ...) {
    va_list ap;
    va_start(ap, fmt);
    platform::os::AppendDebugLogV(prefix, fmt, ap);
    va_end(ap);
}

std::string ReadAll(const std::filesystem::path& p) {
    std::ifstream in(p);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

TEST(DebugLog, SwitchDefaultsToOneAndIsReadFromConfigIni) {
    testing_support::ProgramFolderScope home;
    EXPECT_EQ(platform::os::ReadIsLog(), 1);
    std::ofstream(home.path() / "Config.ini") << "[WRITELOG]\nISLOG=20\n";
    EXPECT_EQ(platform::os::ReadIsLog(), 20);
}

TEST(DebugLog, LineHasTimeStampAndMessageIsCut) {
    testing_support::ProgramFolderScope home;
    Log("Unit", "hello %d", 5);
    std::string big(20000, 'q');
    Log("Unit", "%s", big.c_str());
    const std::string text = ReadAll(platform::os::DebugLogPath("Unit"));
    const size_t tab = text.find('\t');
    ASSERT_NE(tab, std::string::npos);
    EXPECT_EQ(text.substr(tab + 1, 8), "hello 5\n");
    const size_t second = text.find('\t', tab + 1);
    ASSERT_NE(second, std::string::npos);
    const size_t end = text.find('\n', second);
    // Of the 20000 characters passed in, 10239 stand between the tab and the newline, so a cut
    // message still ends its line.
    EXPECT_EQ(end - second - 1, 10239u);
}

} // namespace
