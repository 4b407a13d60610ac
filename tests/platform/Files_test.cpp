/*
 * Exercises the file helpers on real files in a temporary folder: replacing a file in one step,
 * clearing the temporaries that killed writes leave behind, and reading values from ini files. The
 * temporaries are hidden files beside the target, named after it with a short suffix, and a write
 * of the same name clears the stale ones.
 */
#include "TempDir.h"
#include "os/AtomicFile.h"
#include "os/IniFile.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <sys/stat.h>

namespace {

using namespace platform::os;

TEST(AtomicFile, ReplacesWholeWithModeAndLeavesNoTemporary) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "a.bin";
    const std::vector<uint8_t> first(1000, 1), second(10, 2);
    ASSERT_TRUE(WriteFileAtomic(path, first, 0600));
    ASSERT_TRUE(WriteFileAtomic(path, second, 0600));
    std::vector<uint8_t> back;
    ASSERT_TRUE(ReadWholeFile(path, &back));
    EXPECT_EQ(back, second);
    struct stat st {};
    ASSERT_EQ(::stat(path.c_str(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // One entry in the folder means that neither write left its temporary beside the target.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path()),
                            std::filesystem::directory_iterator{}),
              1);
    // The file holds 10 bytes, so a limit of 5 refuses the read.
    EXPECT_FALSE(ReadWholeFile(path, &back, 5));
    EXPECT_FALSE(WriteFileAtomic(dir.path() / "missing" / "b.bin", second));
}

TEST(AtomicFile, StaleTemporariesOfTheNameGoYoungOnesAndOthersStay) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "rgn_dev.bin";
    // Two minutes is old enough to count as abandoned, while a file made just now is not.
    const auto old = std::filesystem::file_time_type::clock::now() - std::chrono::minutes(2);
    auto make = [&](const std::string& name, bool stale) {
        std::ofstream(dir.path() / name) << "x";
        if (stale)
            std::filesystem::last_write_time(dir.path() / name, old);
    };
    make(".rgn_dev.bin.AbC123", true);  // a killed write of this name: goes
    make(".rgn_dev.bin.Fresh1", false); // a writer still at work: stays
    make(".config.dat.AbC123", true);   // another name's: stays
    make(".rgn_dev.bin.toolong", true); // not a temporary's shape: stays
    // One of four goes: the target's name, a suffix of six characters and the age must all fit.
    EXPECT_EQ(RemoveStaleTemporaries(path), 1);
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ".rgn_dev.bin.AbC123"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / ".rgn_dev.bin.Fresh1"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / ".config.dat.AbC123"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / ".rgn_dev.bin.toolong"));
    // Each atomic write of the name clears them too.
    make(".rgn_dev.bin.Zz9Yy8", true);
    ASSERT_TRUE(WriteFileAtomic(path, std::vector<uint8_t>(3, 7)));
    EXPECT_FALSE(std::filesystem::exists(dir.path() / ".rgn_dev.bin.Zz9Yy8"));
}

TEST(IniFile, SectionsKeysAndDefaults) {
    testing_support::TempDir dir;
    const auto path = dir.path() / "x.ini";
    std::ofstream(path)
        << "; comment\n[Other]\nISLOG=5\n[WriteLog]\n ISLOG = 12 \nName=abc\nBad=x\n";
    // The section matches although its case differs, the blanks around key and value are dropped,
    // and the ISLOG=5 of the section before is not taken.
    EXPECT_EQ(ReadIniInt(path, "WRITELOG", "ISLOG", 1), 12);
    // A value that is no number gives the default, as a missing key or file does below.
    EXPECT_EQ(ReadIniInt(path, "WRITELOG", "Bad", 1), 1);
    EXPECT_EQ(ReadIniInt(path, "WRITELOG", "None", 3), 3);
    EXPECT_EQ(ReadIniString(path, "WRITELOG", "Name", ""), "abc");
    EXPECT_EQ(ReadIniInt(dir.path() / "none.ini", "WRITELOG", "ISLOG", 1), 1);
}

} // namespace
