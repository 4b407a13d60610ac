// The channel pickers: the combo grid's layout, refusals and its 36 combos;
// the check grid's layouts, masks, clicks told apart by focus, its 8 groups,
// and the rights packing of a laid-out grid.
#include <gtest/gtest.h>

#include "ViewControlsSupport.h"
#include "orvo/controls/CChannelCheck.h"
#include "orvo/controls/CSeparationCombo.h"
#include "orvo/controls/UiHelpers.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/ModalHook.h"

using namespace platform::ui;
using namespace view_controls_test;

namespace {

// Gives the picker tests a host window and a log of message texts. The grids are locals of the
// tests and are created as children of this host.
class PickersTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        // Loaded before any grid exists, since the combos take the caption of their empty entry
        // from this table.
        CLangTable::Instance()->Load(1033);
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE,
                                  CRect(20, 20, 860, 460), nullptr, 0));
        // Answers each message box with OK so that no test waits for a person, and keeps its text
        // for checking. The lambda refers to this fixture, so TearDown removes it before the
        // fixture goes away.
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            shown.push_back(r.text);
            return IDOK;
        });
    }
    void TearDown() override {
        SetModalHook({});
        host.DestroyWindow();
    }
    // Goes through screen coordinates to give the child's rectangle in the client space of its
    // parent, where the expected positions are stated.
    CRect PlaceOf(CWnd& child, CWnd& parent) {
        CRect r;
        child.GetWindowRect(&r);
        parent.ScreenToClient(&r);
        return r;
    }
    CWnd host;
    std::vector<std::string> shown;
};

TEST_F(PickersTest, ComboGridLaysOutCells) {
    CSeparationCombo grid;
    ASSERT_TRUE(grid.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1));
    EXPECT_EQ(grid.GetComboCount(), 1); // the placeholder combo, centred
    // Centred across the grid: (300 - 60) / 2 = 120.
    EXPECT_EQ(PlaceOf(grid.Combo(0), grid).TopLeft(), CPoint(120, 87));

    grid.SetLayout(4, 4);
    ASSERT_EQ(grid.GetComboCount(), 16);
    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE(i);
        const CRect r = PlaceOf(grid.Combo(i), grid);
        // A grid of 300 by 200 gives cells of 75 by 50. A combo 60 wide leaves (75 - 60) / 2 = 7
        // on the left after rounding down. Combo 5 is in column 1 of row 1, so it sits at (82,
        // 62).
        EXPECT_EQ(r.TopLeft(), CPoint(7 + 75 * (i % 4), 12 + 50 * (i / 4)));
        EXPECT_EQ(r.Width(), 60);
        EXPECT_EQ(grid.Combo(i).GetCount(), 1);
        EXPECT_EQ(grid.GetCurSel(i), 0);
    }
    CString none;
    grid.Combo(3).GetLBText(0, none);
    EXPECT_EQ(none, CLangTable::Instance()->GetText(713));
    EXPECT_EQ(grid.GetChannelCount(), 0);
    // The first argument is the entry and the second the combo. A result of 0 means refused, here
    // because the combos hold only their empty entry.
    EXPECT_EQ(grid.SetCurSel(1, 0), 0); // no channels yet

    // One above the limit of 36. The refusal leaves the combos with their single entry instead of
    // cutting the count down.
    EXPECT_EQ(grid.SetChannelCount(37), 0);
    EXPECT_EQ(grid.Combo(0).GetCount(), 1);
    EXPECT_EQ(grid.SetChannelCount(16), 1);
    // Sixteen channels plus the empty entry at index 0, so the entry index equals the channel
    // number.
    EXPECT_EQ(grid.Combo(15).GetCount(), 17);
    CString last;
    grid.Combo(15).GetLBText(16, last);
    EXPECT_EQ(last, "16");
    EXPECT_EQ(grid.SetCurSel(9, 5), 1);
    // Entry 17 is one past the last entry, and combo 16 in the next line is one past the last
    // combo. Reading a combo that does not exist gives CB_ERR.
    EXPECT_EQ(grid.SetCurSel(17, 5), 0);
    EXPECT_EQ(grid.SetCurSel(1, 16), 0);
    EXPECT_EQ(grid.GetCurSel(16), CB_ERR);

    grid.SetLayout(4, 4); // the same layout keeps combos and choices
    EXPECT_EQ(grid.GetCurSel(5), 9);
    EXPECT_EQ(grid.GetChannelCount(), 16);
    // None of the refusals above opens a message box; only the layout does that.
    EXPECT_TRUE(shown.empty());
}

TEST_F(PickersTest, ComboGridRefusalsAndItsLimit) {
    CSeparationCombo grid;
    ASSERT_TRUE(grid.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 200), &host, 1));
    grid.SetLayout(2, 2);
    // Columns come first, then rows. 300 / 6 = 50 is narrower than a 60-pixel combo.
    grid.SetLayout(6, 1); // 50-pixel cells: refused, the old combos stay
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "区域宽度太小了,列数设置过大");
    EXPECT_EQ(grid.GetComboCount(), 4);
    grid.SetLayout(1, 10); // 20-pixel rows: said, and built
    ASSERT_EQ(shown.size(), 2u);
    EXPECT_EQ(shown[1], "区域长度太小了,行数设置过大");
    EXPECT_EQ(grid.GetComboCount(), 10);
    // A zero count changes nothing, so the ten combos of the previous layout remain.
    grid.SetLayout(0, 3);
    EXPECT_EQ(grid.GetComboCount(), 10);

    CSeparationCombo big;
    ASSERT_TRUE(big.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 840, 440), &host, 2));
    // Cells of 120 by 62 pixels are large enough, so only the limit on combos cuts the number. The
    // last combo, 35, must still accept the last channel.
    big.SetLayout(7, 7); // 49 cells, 36 combos
    EXPECT_EQ(big.GetComboCount(), CSeparationCombo::kMaxCombos);
    EXPECT_EQ(big.SetChannelCount(36), 1);
    EXPECT_EQ(big.SetCurSel(36, 35), 1);
}

TEST_F(PickersTest, CheckGridLayoutsAndMasks) {
    CChannelCheck check;
    ASSERT_TRUE(check.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &host, 3));
    // The arguments are groups and box columns. Groups are five boxes wide, and 6 columns are
    // refused.
    EXPECT_EQ(check.SetLayout(3, 6), 0);
    EXPECT_EQ(check.SetLayout(3, 10), 1);
    // Ten columns hold two groups side by side, so three groups need two rows.
    EXPECT_EQ(check.GetRows(), 2);
    EXPECT_EQ(check.GetCreatedCount(), 3);
    // 40 x 50 cells: group 1 beside group 0, group 2 alone in the second row.
    EXPECT_EQ(PlaceOf(check.Box(0, 0), check).TopLeft(), CPoint(0, 15));
    EXPECT_EQ(PlaceOf(check.Box(1, 0), check).TopLeft(), CPoint(200, 15));
    EXPECT_EQ(PlaceOf(check.Box(2, 4), check).TopLeft(), CPoint(160, 65));
    CString caption;
    check.Box(2, 4).GetWindowText(caption);
    // Box 0 is the group's master and has no caption. The other four are numbered on through the
    // groups: 2 * 4 + 4 = 12.
    EXPECT_EQ(caption, "12");
    EXPECT_EQ(check.Box(1, 0).GetWindowTextString(), "");

    // Bit n belongs to box n + 1, so 5 (binary 0101) checks boxes 1 and 3. The master stays clear
    // because it shows only a full group, as mask 15 does below.
    EXPECT_EQ(check.SetRowMask(0, 5), 1);
    EXPECT_EQ(check.GetChannelBits(0), 5);
    const bool boxes5[] = {false, true, false, true, false};
    for (int b = 0; b < 5; ++b) {
        EXPECT_EQ(check.IsBoxChecked(0, b), boxes5[b]) << b;
        EXPECT_EQ(check.Box(0, b).GetCheck() == BST_CHECKED, boxes5[b]) << b;
    }
    EXPECT_EQ(check.SetRowMask(2, 15), 1);
    EXPECT_EQ(check.Box(2, 0).GetCheck(), BST_CHECKED);
    // Groups run from 0 to 2 here. A mask for group 3 is refused and reads back as 0.
    EXPECT_EQ(check.SetRowMask(3, 1), 0);
    EXPECT_EQ(check.GetChannelBits(3), 0);

    // The masks stay through a new layout; more than 8 groups is refused.
    EXPECT_EQ(check.SetLayout(2, 5), 1);
    EXPECT_EQ(check.GetChannelBits(0), 5);
    EXPECT_EQ(check.SetLayout(9, 10), 0);
    EXPECT_EQ(check.GetRowCount(), 2);
    EXPECT_EQ(check.SetLayout(6, 5), 0); // 16-pixel rows are too low
    // Only the rows that are too low (100 / 6 = 16 pixels) were reported; the wrong column count
    // and the ninth group were refused silently.
    EXPECT_EQ(shown.size(), 1u);
    EXPECT_EQ(check.GetRowCount(), 2);
}

TEST_F(PickersTest, CheckGridClicksAreFoundByFocus) {
    CChannelCheck check;
    ASSERT_TRUE(check.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &host, 3));
    ASSERT_EQ(check.SetLayout(2, 5), 1);
    // A press and a release inside the same box make one click.
    auto click = [&](int g, int b) {
        Press(check.Box(g, b), 5, 5);
        Release(check.Box(g, b), 5, 5);
    };
    check.SetRowMask(1, 7);
    click(1, 4); // the fourth box of a group at 7
    // Box 4 adds bit 3, so 7 + 8 = 15. The group is now full, which checks its master too.
    EXPECT_EQ(check.GetChannelBits(1), 15);
    EXPECT_TRUE(check.IsBoxChecked(1, 0));
    click(1, 2);
    // Box 2 stands for bit 1, so 15 - 2 = 13, and the master loses its check.
    EXPECT_EQ(check.GetChannelBits(1), 13);
    EXPECT_FALSE(check.IsBoxChecked(1, 0));
    EXPECT_EQ(check.Box(1, 0).GetCheck(), BST_UNCHECKED);
    click(0, 0); // the master takes its channels along
    EXPECT_EQ(check.GetChannelBits(0), 15);
    for (int b = 1; b < 5; ++b)
        EXPECT_TRUE(check.IsBoxChecked(0, b));
    click(0, 0);
    EXPECT_EQ(check.GetChannelBits(0), 0);
    EXPECT_EQ(check.GetChannelBits(1), 13); // the other group is left alone
}

// A grid without a window and one with real boxes get the same bytes and must pack to the same
// result, so the packing may not depend on boxes being there.
TEST_F(PickersTest, PackingOfALaidOutGridKeepsItsBytes) {
    CChannelCheck plain;
    plain.SetRowCount(4);
    CChannelCheck drawn;
    ASSERT_TRUE(drawn.Create(nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 400, 100), &host, 3));
    ASSERT_EQ(drawn.SetLayout(4, 10), 1);
    const uint8_t in[16] = {0xF1, 0x85};
    UnpackChannelCells(&plain, in, 4);
    UnpackChannelCells(&drawn, in, 4);
    // The low half of a byte is the first of its two groups. 0xF1 gives group 0 the mask 1, which
    // is box 1, and group 1 the mask 15, which checks its master.
    EXPECT_TRUE(drawn.IsBoxChecked(0, 1));
    EXPECT_EQ(drawn.Box(1, 0).GetCheck(), BST_CHECKED);
    // Both arrays start uninitialised, so comparing 16 bytes relies on the packing to write the
    // whole array, not only the two bytes that four groups fill.
    uint8_t a[16], b[16];
    PackChannelCells(&plain, a, 4);
    PackChannelCells(&drawn, b, 4);
    EXPECT_EQ(std::vector<uint8_t>(a, a + 16), std::vector<uint8_t>(b, b + 16));
    EXPECT_EQ(b[1], 0x85);
    // Too large a count is cut to 8 here, whereas SetLayout refuses it and keeps the old grid.
    plain.SetRowCount(12); // the grid holds 8 groups
    EXPECT_EQ(plain.GetRowCount(), 8);
}

} // namespace
