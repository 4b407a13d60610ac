/*
 * Builds a host window with a report list of 30 rows and two columns, then drives the list through
 * window messages and reads results back from its state, from a grabbed image and from what the
 * two windows recorded. Custom draw requests are reflected to the list's own class, which logs the
 * draw stages and fills cells itself, while clicks travel to the host as NM_CLICK under the list's
 * control id. The fixture creates the host first because the list is its child. The last test puts
 * a skin bitmap on the scroll bars and samples one pixel.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include "UiTestSupport.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CommonControls.h"

using namespace platform::ui;

namespace {

// An owner list in the style of the program's lists: grey rows, orange selection.
class COwnerList : public CListCtrl {
public:
    std::vector<DWORD> stages;
    // Each stage's result decides whether the next stage arrives: the pre-paint answer asks for
    // row stages, and the row answer asks for cell stages. Without either answer the cell branch
    // would not run and nothing would be filled here.
    void OnCustomDraw(NMHDR* hdr, LRESULT* result) {
        auto* cd = reinterpret_cast<NMLVCUSTOMDRAW*>(hdr);
        stages.push_back(cd->nmcd.dwDrawStage);
        *result = 0;
        switch (cd->nmcd.dwDrawStage) {
        case CDDS_PREPAINT:
            *result = CDRF_NOTIFYITEMDRAW;
            break;
        case CDDS_ITEMPREPAINT:
            *result = CDRF_NOTIFYSUBITEMDRAW;
            break;
        // The two flags are combined into one stage value, so this case cannot be merged with the
        // plain row case above. Skipping the default drawing keeps the control from painting over
        // the filled cell.
        case CDDS_ITEMPREPAINT | CDDS_SUBITEM: {
            const int item = static_cast<int>(cd->nmcd.dwItemSpec);
            CRect r;
            GetSubItemRect(item, cd->iSubItem, LVIR_BOUNDS, r);
            const bool sel = GetItemState(item, LVIS_SELECTED) & LVIS_SELECTED;
            // Greys have equal colour bytes, so the plain hex values read the same in either byte
            // order. The orange needs RGB(), because a COLORREF stores red in the low byte.
            cd->nmcd.hdc->FillSolidRect(r,
                                        sel ? RGB(255, 145, 0) : (item % 2 ? 0xC8C8C8 : 0x969696));
            *result = CDRF_SKIPDEFAULT;
            break;
        }
        default:
            break;
        }
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(COwnerList, CListCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &COwnerList::OnCustomDraw)
END_MESSAGE_MAP()

class CHost : public CWnd {
public:
    std::vector<std::pair<int, int>> clicks;
    void OnClick(NMHDR* hdr, LRESULT* r) {
        auto* a = reinterpret_cast<NMITEMACTIVATE*>(hdr);
        clicks.emplace_back(a->iItem, a->iSubItem);
        *r = 0;
    }
    // Needed in the class so that the map below can route notifications; the id 40 there has to
    // match the id given to the list in SetUp.
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CHost, CWnd)
ON_NOTIFY(NM_CLICK, 40, &CHost::OnClick)
END_MESSAGE_MAP()

class ListTest : public ::testing::Test {
protected:
    // Thirty rows do not fit in a window 200 pixels high, so the scrolling test has room to move.
    // The columns occupy x 0 to 99 and 100 to 219, which the pixel and header checks count on.
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "h", WS_POPUP | WS_VISIBLE, CRect(50, 50, 450, 350),
                                  nullptr, 0));
        ASSERT_TRUE(list.CreateEx(0, "SysListView32", "",
                                  WS_CHILD | WS_VISIBLE | LVS_REPORT | LVS_SINGLESEL | WS_VSCROLL,
                                  CRect(10, 10, 310, 210), &host, 40));
        list.InsertColumn(0, "Name", LVCFMT_LEFT, 100);
        list.InsertColumn(1, "Value", LVCFMT_CENTER, 120);
        for (int i = 0; i < 30; ++i) {
            CString s;
            s.Format("row %d", i);
            list.InsertItem(i, s);
            list.SetItemText(i, 1, "v");
        }
    }
    CHost host;
    // Declared after the host, so it is destroyed before its parent.
    COwnerList list;
};

TEST_F(ListTest, CustomDrawPaintsRowsAndSelection) {
    // Row 1 is odd and would be 0xC8C8C8 when unselected, so orange there can only come from the
    // selection.
    list.SetItemState(1, LVIS_SELECTED, LVIS_SELECTED);
    const QImage img = list.GrabImage();
    ASSERT_FALSE(img.isNull());
    CRect r0, r1;
    list.GetItemRect(0, &r0, LVIR_BOUNDS);
    list.GetItemRect(1, &r1, LVIR_BOUNDS);
    // Row rectangles are in client coordinates that include the header, so the first row starts
    // right below it.
    EXPECT_EQ(r0.top, CHeaderCtrl::kHeight);
    // The mask drops the alpha byte of the QRgb. x 50 lies in the first column and x 150 in the
    // second.
    EXPECT_EQ(img.pixel(50, r0.top + 5) & 0xFFFFFF, 0x969696u);
    EXPECT_EQ(img.pixel(150, r1.top + 5) & 0xFFFFFF, 0xFF9100u); // orange in every column
    // Stops before the indexing below if too few stages were logged. The log grows with later
    // paints, but its first three entries show the order of the first one.
    ASSERT_GE(list.stages.size(), 3u);
    EXPECT_EQ(list.stages[0], CDDS_PREPAINT);
    EXPECT_EQ(list.stages[1], CDDS_ITEMPREPAINT);
    EXPECT_EQ(list.stages[2], CDDS_ITEMPREPAINT | CDDS_SUBITEM);
}

TEST_F(ListTest, ScrollInfoAndThumbScroll) {
    SCROLLINFO si;
    ASSERT_TRUE(list.GetScrollInfo(SB_VERT, &si, SIF_ALL));
    // The range counts from zero, so 30 rows give a maximum of 29.
    EXPECT_EQ(si.nMax, 29);
    EXPECT_EQ(static_cast<int>(si.nPage), list.GetCountPerPage());
    // The thumb position in the high word counts rows, while LVM_SCROLL below takes pixels. Three
    // row heights therefore move the top from row 5 to row 8.
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 5), 0);
    EXPECT_EQ(list.GetTopIndex(), 5);
    list.SendMessage(LVM_SCROLL, 0, 3 * list.RowHeight());
    EXPECT_EQ(list.GetTopIndex(), 8);
    list.SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, 1000), 0);
    EXPECT_EQ(list.GetTopIndex(), 30 - list.GetCountPerPage()); // clamped to the last page
    EXPECT_TRUE(list.EnsureVisible(0, FALSE));
    EXPECT_EQ(list.GetTopIndex(), 0);
}

TEST_F(ListTest, ClickSelectsAndNotifiesWithSubItem) {
    CRect cell;
    ASSERT_TRUE(list.GetSubItemRect(2, 1, LVIR_LABEL, cell));
    const CPoint p = cell.CenterPoint();
    // Mouse messages carry client coordinates, the same space as the cell rectangle, so the centre
    // needs no conversion.
    list.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(p.x, p.y));
    list.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
    EXPECT_EQ(list.GetNextItem(-1, LVNI_SELECTED), 2);
    // One press and release must give exactly one notification; the assertion also guards the
    // index below.
    ASSERT_EQ(host.clicks.size(), 1u);
    EXPECT_EQ(host.clicks[0], std::make_pair(2, 1));
    // Single selection: a second row replaces the first.
    list.SetItemState(4, LVIS_SELECTED, LVIS_SELECTED);
    EXPECT_EQ(list.GetSelectedCount(), 1u);
}

class CBlueHeader : public CHeaderCtrl {};

TEST_F(ListTest, HeaderCanBeSubclassedAndKeepsItsColumns) {
    CBlueHeader header;
    // Attaches the new object to the header window that already exists. The list must then hand
    // out this object, and the two columns must still be there although it never inserted any.
    ASSERT_TRUE(header.SubclassWindow(list.GetHeaderCtrl()->m_hWnd));
    EXPECT_EQ(list.GetHeaderCtrl(), &header);
    EXPECT_EQ(header.GetItemCount(), 2);
    EXPECT_EQ(header.GetItemText(1), "Value");
    // Puts the horizontal offset at zero, so that the second column starts at 100, the width of
    // the first.
    list.SendMessage(WM_HSCROLL, MAKEWPARAM(SB_THUMBTRACK, 0), 0);
    CRect r;
    header.GetItemRect(1, &r);
    EXPECT_EQ(r.left, 100);
}

} // namespace

namespace {

TEST_F(ListTest, SkinnedScrollBarDrawsFromTheSkin) {
    CBitmap skin;
    ASSERT_TRUE(skin.LoadBitmap(535));
    ASSERT_TRUE(SkinWndScroll(&list, &skin));
    const QImage img = list.GrabImage();
    CRect w;
    list.GetWindowRect(&w);
    // The track cell (third of row 0) fills the bar between the arrows and the thumb.
    const QRgb track = skin.Image()->pixel(40, 8);
    // The list is 300 by 200, so this samples (292, 176). The list is not scrolled, which leaves
    // the thumb at the top and bare track here.
    EXPECT_EQ(img.pixel(w.Width() - 8, w.Height() - 24), track);
}

} // namespace
