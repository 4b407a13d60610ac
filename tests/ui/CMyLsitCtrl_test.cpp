/*
 * Tests the skinned list in two ways. A table checks the calculation that turns a thumb position
 * into a scroll distance, with no window involved. The other tests open a host dialog with two
 * lists, fill them with rows, send mouse and scroll messages, and compare painted pixels or scroll
 * positions with the classes' own constants. The pixel positions rely on the first three columns
 * ending at x = 120, 160 and 250 and on the rows starting below the header, so a change to the
 * host's columns moves them.
 */
#include <gtest/gtest.h>

#include "SkinHostDlg.h"
#include "UiTestSupport.h"
#include "platform/ui/CommonControls.h"

using namespace platform::ui;
using testing_support::CSkinHostDlg;
using testing_support::Rgb;

namespace {

// The distance is (thumb - position) x content / number of positions, where the content is client
// size x positions / page. For "columns right" the content is 300 x 600 / 300 = 600 pixels, and
// (150 - 50) x 600 / 600 gives 100.
TEST(ThumbScrollPixels, Table) {
    struct Case {
        const char* name;
        UINT message;
        int thumb;
        SCROLLINFO horz, vert;
        CSize client;
        CSize expected;
    };
    auto info = [](int maxValue, UINT page, int pos) {
        SCROLLINFO si;
        // The upper bound is inclusive, so a maximum of 99 means 100 positions.
        si.nMin = 0, si.nMax = maxValue, si.nPage = page, si.nPos = pos;
        return si;
    };
    const Case cases[] = {
        // content height 100 x 200 / 10 = 2000 px; 5 of 100 rows is 100 px
        {"rows down", WM_VSCROLL, 5, info(399, 300, 0), info(99, 10, 0), {300, 200}, {0, 100}},
        // nPage 0: the content is the client height
        {"vertical page 0", WM_VSCROLL, 10, info(399, 300, 0), info(99, 0, 0), {300, 200}, {0, 20}},
        // -7 x 555 / 30 = -129.5: signed division cuts toward zero
        {"signed", WM_VSCROLL, 0, info(399, 300, 0), info(29, 10, 7), {300, 185}, {0, -129}},
        // scrolled sideways: a vertical drag still moves vertically only
        {"vertical of a scrolled list",
         WM_VSCROLL,
         3,
         info(599, 300, 120),
         info(99, 10, 0),
         {300, 200},
         {0, 60}},
        {"columns right",
         WM_HSCROLL,
         150,
         info(599, 300, 50),
         info(99, 10, 4),
         {300, 200},
         {100, 0}},
        {"horizontal page 0",
         WM_HSCROLL,
         50,
         info(99, 0, 0),
         info(99, 10, 0),
         {300, 200},
         {150, 0}},
        {"columns left", WM_HSCROLL, 0, info(599, 300, 50), info(99, 10, 0), {300, 200}, {-50, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Both scroll infos are passed although the message selects one; the cases with an offset
        // on the other axis check that it has no influence.
        const CSize got =
            CSkinListCtrl::ThumbScrollPixels(c.message, c.thumb, c.horz, c.vert, c.client);
        EXPECT_EQ(got.cx, c.expected.cx);
        EXPECT_EQ(got.cy, c.expected.cy);
    }
}

class SkinList : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.Create(CSkinHostDlg::IDD));
        host.ShowWindow(SW_SHOW);
    }
    /** A pixel of the list's client area as painted. */
    QRgb Px(CListCtrl& list, int x, int y) {
        // The grabbed image includes the border and scroll bars, so client coordinates are shifted
        // by the insets. The mask drops the alpha byte, leaving a plain colour to compare.
        const QImage img = list.GrabImage();
        const CRect in = list.NonClientInsets();
        return img.pixel(x + in.left, y + in.top) & 0xFFFFFF;
    }
    static void Click(CListCtrl& list, int item, int sub) {
        CRect cell;
        // A failed ASSERT leaves this helper but not the calling test, which then goes on without
        // the click.
        ASSERT_TRUE(list.GetSubItemRect(item, sub, LVIR_LABEL, cell));
        // Three pixels inside the cell's left edge and at half its height, clear of the grid
        // lines.
        const CPoint p(cell.left + 3, cell.CenterPoint().y);
        list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
        list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    }
    CSkinHostDlg host;
};

TEST_F(SkinList, BothTwinsBindTheSkinnedHeader) {
    // Compares addresses: the list must use its own header member, not a separate header object.
    EXPECT_EQ(host.m_list.GetHeaderCtrl(), &host.m_list.Header());
    EXPECT_EQ(host.m_twin.GetHeaderCtrl(), &host.m_twin.Header());
    EXPECT_EQ(host.m_list.m_clickedRow, -1);
}

TEST_F(SkinList, EmptyListShowsGroundAndColumnLinesOnly) {
    CMyLsitCtrl& list = host.m_list;
    CSkinHostDlg::FillList(list, 0);
    const int top = CHeaderCtrl::kHeight;
    // Column 0 is 120 wide and column 1 is 40, so x = 60 lies inside a column while 120 and 160
    // fall on the lines.
    EXPECT_EQ(Px(list, 60, top + 5), Rgb(CSkinListCtrl::kGround));
    EXPECT_EQ(Px(list, 120, top + 40), Rgb(CSkinListCtrl::kGrid)); // after column 0
    EXPECT_EQ(Px(list, 160, top + 40), Rgb(CSkinListCtrl::kGrid)); // after column 1
    // No row lines: where row 0's top and bottom would be, the ground.
    EXPECT_EQ(Px(list, 60, top), Rgb(CSkinListCtrl::kGround));
    EXPECT_EQ(Px(list, 60, top + list.RowHeight()), Rgb(CSkinListCtrl::kGround));
}

TEST_F(SkinList, RowsGridAndAnOrangeSelectionInEveryColumn) {
    CMyLsitCtrl& list = host.m_list;
    CSkinHostDlg::FillList(list, 20);
    // Row 1 is selected and row 3 is not. Both are odd, so row 3 shows the colour that row 1 would
    // otherwise have.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    list.SetCheck(2, TRUE);
    const int rh = list.RowHeight();
    const int top = CHeaderCtrl::kHeight;
    // The middle of a row, as far as possible from the lines at its edges.
    auto rowY = [&](int row) { return top + row * rh + rh / 2; };
    for (int x : {30, 123, 163, 255}) { // columns 0 to 3 beside their text or box
        SCOPED_TRACE(x);
        EXPECT_EQ(Px(list, x, rowY(0)), Rgb(CSkinListCtrl::kEvenRow));
        EXPECT_EQ(Px(list, x, rowY(1)), Rgb(CSkinListCtrl::kSelectedRow));
        EXPECT_EQ(Px(list, x, rowY(3)), Rgb(CSkinListCtrl::kOddRow));
    }
    // Row lines at every row edge of the page, column lines from the header down.
    EXPECT_EQ(Px(list, 30, top), Rgb(CSkinListCtrl::kGrid));
    EXPECT_EQ(Px(list, 30, top + 3 * rh), Rgb(CSkinListCtrl::kGrid));
    EXPECT_EQ(Px(list, 250, rowY(5)), Rgb(CSkinListCtrl::kGrid));
    // Column 1 shows a check box and no text; a checked box has a dark mark.
    auto darkIn = [&](int row) {
        const QImage img = list.GrabImage();
        const CRect in = list.NonClientInsets();
        int dark = 0;
        // Looks at a field 20 pixels wide and 9 high around the box in column 1. Each comparison
        // adds 1 for a pixel darker than 60.
        for (int x = 130; x < 150; ++x)
            for (int y = rowY(row) - 4; y <= rowY(row) + 4; ++y)
                dark += qGray(img.pixel(x + in.left, y + in.top)) < 60;
        return dark;
    };
    // Compared with an unchecked row rather than with zero, because the outline of an empty box
    // may hold dark pixels too.
    EXPECT_GT(darkIn(2), darkIn(4));
    EXPECT_EQ(list.GetItemText(2, 1), "");
    // Column 0 shows its text too, centred in the column (not on the whole row).
    const QImage img = list.GrabImage();
    const CRect in = list.NonClientInsets();
    int text = 0;
    // Counts pure black pixels within column 0 alone. Text centred on the whole row would lie
    // further right and leave too few here.
    for (int x = 0; x < 120; ++x)
        for (int y = rowY(5) - 5; y <= rowY(5) + 5; ++y)
            text += (img.pixel(x + in.left, y + in.top) & 0xFFFFFF) == 0;
    EXPECT_GT(text, 10);
}

TEST_F(SkinList, ColumnLinesFollowTheHorizontalScroll) {
    CMyLsitCtrl& list = host.m_list;
    CSkinHostDlg::FillList(list, 20);
    // Shifts the content 30 pixels to the left, so the lines at 120, 160 and 250 move to 90, 130
    // and 220.
    list.SendMessage(LVM_SCROLL, 30, 0);
    // Five pixels into row 4, below its upper line, so that a row line cannot be taken for a
    // column line.
    const int y = CHeaderCtrl::kHeight + 4 * list.RowHeight() + 5;
    EXPECT_EQ(Px(list, 90, y), Rgb(CSkinListCtrl::kGrid));
    EXPECT_NE(Px(list, 120, y), Rgb(CSkinListCtrl::kGrid));
    EXPECT_EQ(Px(list, 220, y), Rgb(CSkinListCtrl::kGrid));
    // The last column ends past the right edge: its cells fill up to the edge.
    CRect c;
    list.GetClientRect(&c);
    EXPECT_EQ(Px(list, c.right - 1, CHeaderCtrl::kHeight + 5), Rgb(CSkinListCtrl::kEvenRow));
}

TEST_F(SkinList, HeaderIsGreyWithWhiteCaptionsCutAtTheColumnEdge) {
    CMyLsitCtrl& list = host.m_list;
    CSkinHostDlg::FillList(list, 3);
    // The header is grabbed as a window of its own, so its coordinates need no insets.
    const QImage img = list.Header().GrabImage();
    EXPECT_EQ(img.pixel(5, 3) & 0xFFFFFF, Rgb(CMyHeaderCtrl::kItemBackground));
    EXPECT_EQ(img.pixel(250, 10) & 0xFFFFFF, Rgb(CMyHeaderCtrl::kEdgeColor)); // right edge
    EXPECT_EQ(img.pixel(200, 0) & 0xFFFFFF, Rgb(CMyHeaderCtrl::kEdgeColor));  // top edge
    int whiteInside = 0, whiteBeyond = 0;
    for (int y = 0; y < img.height(); ++y) {
        // Column 2 runs from 161 up to its edge at 250. The second loop looks at the first pixels
        // of the next column, where overflowing caption text would show.
        for (int x = 161; x < 250; ++x)
            whiteInside += (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
        for (int x = 251; x < 262; ++x)
            whiteBeyond += (img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF;
    }
    EXPECT_GT(whiteInside, 20); // the long caption fills its column
    EXPECT_EQ(whiteBeyond, 0);  // and stops at its edge
}

TEST_F(SkinList, ColumnOneClickTogglesOnlyInTheProgramsList) {
    for (CListCtrl* list :
         {static_cast<CListCtrl*>(&host.m_list), static_cast<CListCtrl*>(&host.m_twin)}) {
        // Both lists get the same clicks; the twin serves as the control that must leave its boxes
        // alone.
        const bool toggles = list == &host.m_list;
        SCOPED_TRACE(toggles ? "CMyLsitCtrl" : "CMyListCtrl");
        CSkinHostDlg::FillList(*list, 6);
        Click(*list, 3, 1);
        EXPECT_EQ(list->GetCheck(3), toggles ? TRUE : FALSE);
        // The second click on the same cell clears the box again in the toggling list, so both
        // lists end unchecked.
        Click(*list, 3, 1);
        EXPECT_FALSE(list->GetCheck(3));
        Click(*list, 4, 2); // another column: the clicked row moves, no box changes
        EXPECT_FALSE(list->GetCheck(4));
    }
    EXPECT_EQ(host.m_list.m_clickedRow, 4);
}

TEST_F(SkinList, ThumbDragScrollsThroughTheTranslation) {
    CMyLsitCtrl& list = host.m_list;
    CSkinHostDlg::FillList(list, 60);
    // Scrolled sideways beforehand, so that a vertical drag which also moved the columns would be
    // noticed.
    list.SendMessage(LVM_SCROLL, 40, 0);
    SCROLLINFO h;
    list.GetScrollInfo(SB_HORZ, &h);
    ASSERT_EQ(h.nPos, 40);
    // Dragging to position 10 should bring about row 10 to the top; the range of 9 to 12 allows
    // for rounding from pixels to whole rows.
    EXPECT_EQ(list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 10), 0), 1);
    const int top = list.GetTopIndex();
    EXPECT_GE(top, 9);
    EXPECT_LE(top, 12);
    list.GetScrollInfo(SB_HORZ, &h);
    EXPECT_EQ(h.nPos, 40); // vertical only
    // Back to the top, and sideways back to the left edge.
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, 0), 0);
    EXPECT_EQ(list.GetTopIndex(), 0);
    list.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    list.GetScrollInfo(SB_HORZ, &h);
    EXPECT_EQ(h.nPos, 0);
}

TEST_F(SkinList, SecondInitSkinScrollAfterAResizeKeepsTheBars) {
    CMyLsitCtrl& list = host.m_list;
    CSkinHostDlg::FillList(list, 60);
    CBitmap skin;
    ASSERT_TRUE(skin.LoadBitmap(535));
    // Reads the expected colour from the skin bitmap itself, so the check does not depend on a
    // colour written down here.
    const QRgb track = skin.Image()->pixel(40, 8);
    CRect r;
    list.GetWindowRect(&r);
    // GetWindowRect gives screen coordinates, but MoveWindow places a child relative to its
    // parent's client area.
    host.ScreenToClient(&r);
    list.MoveWindow(r.left, r.top, r.Width() - 60, r.Height() - 40);
    EXPECT_TRUE(list.InitSkinScroll());
    const QImage img = list.GrabImage();
    CRect w;
    list.GetWindowRect(&w);
    // Setting up the skin again must not alter the size just given to the window.
    EXPECT_EQ(w.Width(), r.Width() - 60);
    // Nine pixels in from the right edge and halfway down falls on the vertical bar; the track
    // colour there shows that it was redrawn at the new edge.
    EXPECT_EQ(img.pixel(w.Width() - 9, w.Height() / 2), track);
    // Painting alone would not prove that the bar works, so a drag must still be answered with 1
    // and move the rows.
    EXPECT_EQ(list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 20), 0), 1);
    EXPECT_GT(list.GetTopIndex(), 0);
}

} // namespace
