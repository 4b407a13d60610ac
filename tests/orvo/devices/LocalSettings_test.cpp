// The local settings view's pure steps: the block set byte for byte, the
// pack-time search, folder texts and the folder walk.
#include "common/TempDir.h"
#include "orvo/devices/LocalSettings.h"

#include <gtest/gtest.h>

#include <cstring>
#include <filesystem>

namespace {

// Builds the word from its lowest byte up, so the expected layout is little-endian whatever the
// host. The caller must keep at + 3 inside b, because operator[] does not check it.
uint32_t U32(const std::vector<uint8_t>& b, size_t at) {
    return uint32_t(b[at]) | uint32_t(b[at + 1]) << 8 | uint32_t(b[at + 2]) << 16 |
           uint32_t(b[at + 3]) << 24;
}

TEST(LocalSettings, TheBlockSetIsFourHundredSixtyBytesAsLaidOut) {
    LocalFoldersRecord f;
    f.snapshotFolder = "/o/Pic/";
    // Both reserved fields get nonzero values so that the zeros expected at offsets 136 and 272 of
    // the block prove they are not copied.
    f.snapshotReserved = 7;
    f.backupFolder = "/o/Backup/";
    f.backupReserved = 9;
    f.recordFolder = "/o/Record/";
    f.packMinutes = 20;
    std::vector<uint8_t> set;
    ASSERT_TRUE(MakeLocalSettingsSet(f, 0, -1, &set));
    ASSERT_EQ(set.size(), 460u);
    EXPECT_EQ(U32(set, 0), 12u);
    EXPECT_EQ(U32(set, 4), 2u);
    EXPECT_EQ(U32(set, 8), 20101123u);
    // {0x0F01, 1, 412, 0, 412} and {0x0F02, 1, 12, 0, 12}
    const uint8_t headers[24] = {0x01, 0x0F, 1, 0, 0x9C, 0x01, 0, 0, 0x9C, 0x01, 0, 0,
                                 0x02, 0x0F, 1, 0, 12,   0,    0, 0, 12,   0,    0, 0};
    EXPECT_EQ(std::memcmp(set.data() + 12, headers, 24), 0);
    // The headers end at 12 + 2 * 12 = 36, where the 412-byte block starts with its own size. Its
    // parts add up as 4 + 132 + 4 + 132 + 4 + 132 + 4 = 412, so the second block starts at 36 +
    // 412 = 448 and ends at 460.
    EXPECT_EQ(U32(set, 36), 412u);
    EXPECT_STREQ(reinterpret_cast<const char*>(set.data() + 40), "/o/Pic/");
    EXPECT_EQ(U32(set, 36 + 136), 0u); // reserved words written 0
    EXPECT_STREQ(reinterpret_cast<const char*>(set.data() + 36 + 140), "/o/Backup/");
    EXPECT_EQ(U32(set, 36 + 272), 0u);
    EXPECT_STREQ(reinterpret_cast<const char*>(set.data() + 36 + 276), "/o/Record/");
    EXPECT_EQ(U32(set, 36 + 408), 20u);
    EXPECT_EQ(U32(set, 448), 12u);
    EXPECT_EQ(U32(set, 452), 0u);
    EXPECT_EQ(U32(set, 456), 0xFFFFFFFFu); // nothing selected

    f.recordFolder = "/" + std::string(131, 'r'); // 132 bytes: no room for the terminator
    // A refused set must leave the output vector as it was, which an empty vector could not show.
    std::vector<uint8_t> untouched = {1, 2, 3};
    EXPECT_FALSE(MakeLocalSettingsSet(f, 1, 1, &untouched));
    EXPECT_EQ(untouched, (std::vector<uint8_t>{1, 2, 3}));
    EXPECT_TRUE(FolderFits(std::string(131, 'x')));
    EXPECT_FALSE(FolderFits(std::string(132, 'x')));
}

TEST(LocalSettings, PackTimeSearchAndFolderTexts) {
    const std::vector<std::string> entries = {"15", "30"};
    EXPECT_EQ(PackTimeIndex(15, entries), 0);
    EXPECT_EQ(PackTimeIndex(30, entries), 1);
    EXPECT_EQ(PackTimeIndex(20, entries), 0); // none: the first
    EXPECT_EQ(PackTimeIndex(3, entries), 1);  // "3" begins "30", searched from the second on
    // "1" begins "15", and the fallback is the first entry too, so either way the answer is 0.
    EXPECT_EQ(PackTimeIndex(1, entries), 0);
    EXPECT_EQ(PackTimeOfEntry("30"), 30u);
    EXPECT_EQ(PackTimeOfEntry("15 Day"), 15u);
    EXPECT_EQ(PackTimeOfEntry(""), 0u);
    EXPECT_EQ(FolderText("/a/b"), "/a/b/");
    // A run of trailing slashes becomes one, while an empty text stays empty and does not turn
    // into the root.
    EXPECT_EQ(FolderText("/a/b//"), "/a/b/");
    EXPECT_EQ(FolderText("/"), "/");
    EXPECT_EQ(FolderText(""), "");
}

TEST(LocalSettings, MakeDirectoryPathTable) {
    testing_support::TempDir dir;
    const std::string root = dir.path().string();
    EXPECT_FALSE(MakeDirectoryPath(""));
    EXPECT_TRUE(MakeDirectoryPath(root + "/a/b/c"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/a/b/c"));
    EXPECT_FALSE(MakeDirectoryPath(root + "/a/b/c/")); // exists already
    // Only d is new here. The trailing slash is accepted, so the refusal above comes from the
    // existing folder and not from the slash.
    EXPECT_TRUE(MakeDirectoryPath(root + "/a/b/d/"));
    EXPECT_TRUE(std::filesystem::is_directory(root + "/a/b/d"));
    EXPECT_FALSE(MakeDirectoryPath(root)); // an existing folder
    // A relative path is made below the working directory.
    const auto old = std::filesystem::current_path();
    // The working directory belongs to the whole process. The check that follows is an EXPECT, so
    // a failure still reaches the line that restores it.
    std::filesystem::current_path(dir.path());
    EXPECT_TRUE(MakeDirectoryPath("rel/x"));
    std::filesystem::current_path(old);
    EXPECT_TRUE(std::filesystem::is_directory(dir.path() / "rel" / "x"));
}

} // namespace
