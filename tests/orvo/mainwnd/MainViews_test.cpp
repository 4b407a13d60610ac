// The view table's tab row as plain data, and the main window's pure helpers.
#include "orvo/mainwnd/CKelmUIDlg.h"
#include "orvo/mainwnd/MainViews.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<uint32_t> Opened(std::initializer_list<uint32_t> views) {
    ViewTabRow row;
    row.OpenTab(MAIN_VIEW_CONTROL_PANEL, true);
    for (uint32_t v : views)
        row.OpenTab(v, false);
    return row.Open();
}

// Views open second; the control panel in front. A sixth view pushes the fifth
// tab out of sight and shows the more-views button at x 814; a hidden tab comes
// back second; a shown one keeps its place.
TEST(ViewTabRow, OpeningPlacesTabsSecondAndBringsHiddenOnesBack) {
    EXPECT_EQ(Opened({1, 2}), (std::vector<uint32_t>{0, 2, 1}));
    ViewTabRow row;
    row.OpenTab(0, true);
    for (uint32_t v : {1u, 2u, 3u, 4u})
        row.OpenTab(v, false);
    EXPECT_FALSE(row.MoreVisible());
    row.OpenTab(5, false);
    EXPECT_EQ(row.Open(), (std::vector<uint32_t>{0, 5, 4, 3, 2, 1}));
    EXPECT_TRUE(row.MoreVisible());
    EXPECT_FALSE(row.IsTabVisible(1));
    EXPECT_EQ(row.MorePlace(), (TabRect{814, 30, 19, 36}));
    EXPECT_EQ(ViewTabRow::TabPlace(0), (TabRect{2, 30, 160, 36}));
    EXPECT_EQ(ViewTabRow::TabPlace(4), (TabRect{650, 30, 160, 36}));
    row.OpenTab(1, false); // hidden: back in second place
    EXPECT_EQ(row.Open(), (std::vector<uint32_t>{0, 1, 5, 4, 3, 2}));
    row.OpenTab(4, false); // shown: stays
    EXPECT_EQ(row.Open(), (std::vector<uint32_t>{0, 1, 5, 4, 3, 2}));
    row.OpenTab(0, true);
    EXPECT_EQ(row.Open(), (std::vector<uint32_t>{0, 1, 5, 4, 3, 2}));
}

TEST(ViewTabRow, ClosingNamesTheRightNeighbourOrTheLeftOneForTheLast) {
    ViewTabRow row;
    row.OpenTab(0, true);
    row.OpenTab(1, false);
    row.OpenTab(6, false); // 0, 6, 1
    struct Case {
        uint32_t view;
        ViewTabRow::Close result;
        uint32_t neighbour;
    };
    for (const Case& c :
         {Case{0, ViewTabRow::Close::Closed, 6}, Case{6, ViewTabRow::Close::Closed, 1},
          Case{1, ViewTabRow::Close::Closed, 6}, Case{9, ViewTabRow::Close::NotOpen, 99}}) {
        SCOPED_TRACE(c.view);
        uint32_t neighbour = 99;
        EXPECT_EQ(row.CheckClose(c.view, &neighbour), c.result);
        EXPECT_EQ(neighbour, c.neighbour);
    }
    EXPECT_EQ(row.Open().size(), 3u); // checking changes nothing
    row.Remove(6);
    row.Remove(1);
    uint32_t neighbour = 99;
    EXPECT_EQ(row.CheckClose(0, &neighbour), ViewTabRow::Close::LastTab);
}

TEST(ToolMenuEntries, RowsCarryTheirCommandsAndTheMapAndWallReuseTheLivePictures) {
    const auto entries = MakeToolMenuEntries();
    for (uint32_t v = 0; v < kMainViewCount; ++v)
        EXPECT_EQ(entries[v].CommandId, 2000 + v);
    EXPECT_EQ(entries[MAIN_VIEW_REMOTE_BACKUP].TextId, 675u);
    EXPECT_EQ(entries[MAIN_VIEW_LOG_SEARCH].SelectedHoverBitmap, 649u);
    for (uint32_t v : {MAIN_VIEW_MAP, MAIN_VIEW_TV_WALL})
        EXPECT_EQ(entries[v].NormalBitmap, entries[MAIN_VIEW_PREVIEW].NormalBitmap);
    EXPECT_EQ(ViewTabControlId(MAIN_VIEW_TV_WALL), 475);
}

// Tips 0 to 5 form the right column from the bottom up, 6 to 11 the column left of it.
TEST(CKelmUIDlg, AlarmTipsStackInTwoColumnsFromTheBottomRight) {
    const CRect area(0, 0, 1280, 994);
    EXPECT_EQ(CKelmUIDlg::AlarmTipRect(area, 0), CRect(950, 829, 1280, 994));
    EXPECT_EQ(CKelmUIDlg::AlarmTipRect(area, 5), CRect(950, 4, 1280, 169));
    EXPECT_EQ(CKelmUIDlg::AlarmTipRect(area, 6), CRect(620, 829, 950, 994));
}

TEST(CKelmUIDlg, PrintableAsciiIsThirtyTwoToOneHundredTwentySix) {
    struct Case {
        const char* text;
        BOOL printable;
    };
    for (const Case& c :
         {Case{"Camera01", TRUE}, Case{"", TRUE}, Case{" ~!", TRUE}, Case{"tab\there", FALSE},
          Case{"caf\xC3\xA9", FALSE}, Case{"\x7F", FALSE}, Case{"line\n", FALSE}}) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(CKelmUIDlg::IsPrintableAscii(c.text), c.printable);
    }
}

TEST(CKelmUIDlg, TheUserManualFollowsTheLanguage) {
    EXPECT_EQ(CKelmUIDlg::UserManualPath("/opt/orvo/", 2052),
              "/opt/orvo/Orvo USER MANUAL-V1-CN.pdf");
    for (uint16_t lang : {1033, 1028, 1049})
        EXPECT_EQ(CKelmUIDlg::UserManualPath("/opt/orvo/", lang),
                  "/opt/orvo/Orvo USER MANUAL-V1-EN.pdf");
}

} // namespace
