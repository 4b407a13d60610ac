// The live bar's plain rules: the page label of every layout, the split
// buttons' table, safe snapshot names from hostile device names.
#include "orvo/mainwnd/LivePanelRules.h"

#include <gtest/gtest.h>

#include <set>

namespace {

TEST(LivePanelRules, PageLabelOfEveryLayoutAndAnUnknownOne) {
    struct Case {
        uint32_t mode;
        int topLeft;
        const char* label;
    };
    // The expected page is topLeft divided by the windows per page, plus one, and the total is 128
    // windows divided the same way and rounded up. With six a page, 126 / 6 + 1 = 22, and 128 / 6
    // rounds up to 22, so the last page is only partly filled. The last two modes are unknown:
    // their label stays 1/128 whatever topLeft is.
    const Case cases[] = {
        {0x10000, 0, "1/128"},   {0x10000, 127, "128/128"}, {0x20000, 0, "1/32"},
        {0x20000, 124, "32/32"}, {0x80000, 6, "2/22"},      {0x80000, 126, "22/22"},
        {0x80001, 126, "15/15"}, {0x80001, 9, "2/15"},      {0x100000, 8, "2/16"},
        {0x100001, 13, "2/10"},  {0x100001, 117, "10/10"},  {0x100002, 112, "8/8"},
        {0x400004, 125, "6/6"},  {0x800003, 36, "2/4"},     {0x1000000, 98, "3/3"},
        {0x2000000, 64, "2/2"},  {0x2000000, 0, "1/2"},     {0x123, 77, "1/128"},
        {0, 5, "1/128"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(LivePageLabel(c.mode, c.topLeft), c.label)
            << std::hex << c.mode << " " << c.topLeft;
}

TEST(LivePanelRules, ElevenSplitButtonsEachWithItsOwnLayout) {
    std::set<uint32_t> modes;
    std::set<int> ids;
    for (const LiveSplitButton& b : kLiveSplitButtons) {
        EXPECT_GT(LiveWindowsPerPage(b.splitMode), 0) << b.id;
        modes.insert(b.splitMode);
        ids.insert(b.id);
        EXPECT_EQ(b.hoverBitmap, b.normalBitmap + 1) << b.id;
    }
    // A set drops repeats, so two buttons sharing a layout or an id would leave fewer than eleven.
    EXPECT_EQ(modes.size(), 11u);
    EXPECT_EQ(ids.size(), 11u);
}

TEST(LivePanelRules, HostileDeviceNamesStayOneFileInTheFolder) {
    struct Case {
        const char* name;
        const char* safe;
    };
    // Leading dots go and each separator or control character becomes one underscore, while inner
    // dots and UTF-8 text stay. A name of dots alone ends up empty.
    const Case cases[] = {
        {"Front door", "Front door"},
        {"../../etc/passwd", "_.._etc_passwd"},
        {"..", ""},
        {".hidden", "hidden"},
        {"a/b\\c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
        {"tab\tnew\nline\x7f", "tab_new_line_"},
        {"大门", "大门"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(SafeFileNamePart(c.name), c.safe) << c.name;
}

TEST(LivePanelRules, SnapshotPathCarriesChannelPlusOneAndTheTime) {
    std::tm t{};
    t.tm_year = 2026 - 1900;
    // tm_mon counts from 0, so 11 appears as 12 in the name.
    t.tm_mon = 11;
    t.tm_mday = 17;
    t.tm_hour = 9;
    t.tm_min = 5;
    t.tm_sec = 3;
    EXPECT_EQ(SnapshotPath("/pics", "dvr", 0, t), "/pics/dvr_01_2026_12_17_09_05_03.bmp");
    // A folder's trailing slash is not doubled.
    EXPECT_EQ(SnapshotPath("/pics/", "../x", 11, t), "/pics/_x_12_2026_12_17_09_05_03.bmp");
}

TEST(LivePanelRules, RightGroupSlotsFromTheRightEdge) {
    EXPECT_EQ(LiveRightSlotX(794, 0), 754);
    // Slots step 38 pixels leftwards: 4 * 38 = 152.
    EXPECT_EQ(LiveRightSlotX(794, 4), 754 - 152);
}

} // namespace
