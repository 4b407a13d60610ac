/*
 * Checks the user-right table against the masks, text ids and helpers that depend on it. A right
 * has one row whose index is also its bit position, so the same number serves as a tree row in
 * RightsMaskFromChecks and, shifted, as the bit FindUserRight looks up. Only rows marked shown can
 * be granted from the tree, while bit 0 is in the saved mask whatever is ticked. The last test
 * covers the level names and the exact match on the administrator's name.
 */
#include "orvo/engine/UserRight.h"

#include <gtest/gtest.h>

#include <vector>

TEST(UserRight, TableInBitOrder) {
    uint32_t all = 0, shown = 0, shownCount = 0;
    for (uint32_t i = 0; i < kUserRightTable.size(); ++i) {
        const UserRightItem& item = kUserRightTable[i];
        EXPECT_EQ(item.index, i);
        EXPECT_EQ(item.bit, 1u << i);
        // The lookup must return the address of the table's own row, so item has to be a
        // reference; a copy would never compare equal.
        EXPECT_EQ(FindUserRight(item.bit), &item);
        all |= item.bit;
        if (item.shown) {
            shown |= item.bit;
            ++shownCount;
        }
    }
    EXPECT_EQ(all, ALL_USER_RIGHTS);
    EXPECT_EQ(shown, SHOWN_USER_RIGHTS);
    EXPECT_EQ(shownCount, 11u);
    EXPECT_EQ(NEW_USER_RIGHTS, 0x4503u);
    EXPECT_EQ(NEW_USER_RIGHTS,
              RIGHT_LIVE | RIGHT_PTZ | RIGHT_LIVE_SNAP | RIGHT_LOCAL_RECORD | RIGHT_LOG_SEARCH);
    // The lookup takes exactly one known bit: zero, two rights joined, and 1 << 17, one past the
    // last row, all find nothing.
    EXPECT_EQ(FindUserRight(0), nullptr);
    EXPECT_EQ(FindUserRight(RIGHT_PTZ | RIGHT_TALK), nullptr);
    EXPECT_EQ(FindUserRight(0x20000), nullptr);
}

TEST(UserRight, LabelsAndRefusals) {
    struct Row {
        uint32_t bit;
        int label, refusal;
    };
    // A refusal of -1 means the right has no refusal text.
    const Row rows[] = {
        {RIGHT_LIVE, 346, 883},
        {RIGHT_PTZ, 343, 884},
        {RIGHT_REMOTE_REPLAY, 674, 891},
        {RIGHT_REMOTE_BACKUP, 675, 892},
        {RIGHT_REMOTE_CONFIG, 448, 889},
        {RIGHT_REMOTE_CONTROL, 880, -1},
        {RIGHT_REMOTE_LOG_SEARCH, 882, -1},
        {RIGHT_TALK, 660, 890},
        {RIGHT_LIVE_SNAP, 292, 885},
        {RIGHT_REPLAY_SNAP, 881, 885},
        {RIGHT_LOCAL_RECORD, 754, 886},
        {RIGHT_LOCAL_SEARCH_REPLAY, 669, -1},
        {RIGHT_BACKUP, 670, -1},
        {RIGHT_LOCAL_CONFIG, 419, 888},
        {RIGHT_LOG_SEARCH, 657, 893},
        {RIGHT_DEVICE_MANAGE, 420, 887},
        {RIGHT_MAP, 352, -1},
    };
    for (const Row& row : rows) {
        ASSERT_NE(FindUserRight(row.bit), nullptr) << row.bit;
        EXPECT_EQ(FindUserRight(row.bit)->labelTextId, row.label) << row.bit;
        EXPECT_EQ(UserRightRefusalTextId(row.bit), row.refusal) << row.bit;
    }
    // Two snapshot rights share one text but stay two bits.
    EXPECT_NE(RIGHT_LIVE_SNAP, RIGHT_REPLAY_SNAP);
    EXPECT_EQ(UserRightRefusalTextId(RIGHT_LIVE_SNAP), UserRightRefusalTextId(RIGHT_REPLAY_SNAP));
    EXPECT_EQ(UserRightRefusalTextId(0), -1);
}

TEST(UserRight, MaskSavedFromTheTree) {
    std::vector<uint32_t> every;
    for (uint32_t i = 0; i < 40; ++i) // every row, and indexes past the table
        every.push_back(i);
    // 0xE73F is bits 0-5, 8-10 and 13-15: the eleven shown rows plus bit 0, which is hidden yet
    // set even with no ticks.
    EXPECT_EQ(RightsMaskFromChecks(every), 0xE73Fu);
    EXPECT_EQ(RightsMaskFromChecks({}), 1u);
    // Hidden rows add nothing: talk can be neither granted nor kept.
    const std::vector<uint32_t> hidden = {0, 6, 7, 11, 12, 16};
    EXPECT_EQ(RightsMaskFromChecks(hidden), 1u);
    const std::vector<uint32_t> ptzAndLog = {1, 14};
    EXPECT_EQ(RightsMaskFromChecks(ptzAndLog), RIGHT_LIVE | RIGHT_PTZ | RIGHT_LOG_SEARCH);
}

TEST(UserRight, LevelsAndTheAdminName) {
    EXPECT_EQ(UserLevelTextId(USER_LEVEL_ADMINISTRATOR), 652);
    EXPECT_EQ(UserLevelTextId(USER_LEVEL_ADVANCE), 653);
    EXPECT_EQ(UserLevelTextId(USER_LEVEL_USUAL), 654);
    // Unknown levels fall back to the usual user's text.
    for (uint32_t other : {0u, 3u, 5u, 0xFFFFFFFFu})
        EXPECT_EQ(UserLevelTextId(other), 654) << other;
    EXPECT_TRUE(IsAdminName("admin"));
    for (const char* name : {"Admin", "ADMIN", "admin ", " admin", "", "administrator"})
        EXPECT_FALSE(IsAdminName(name)) << name;
}
