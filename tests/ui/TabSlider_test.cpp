/*
 * Tests the tab, slider and tree controls by sending them mouse input and checking both their
 * state and what they report. Small subclasses record the drawing and mouse calls a control
 * receives, and CHost, the parent window, records the notifications and scroll messages. The
 * fixture makes a new host for each test, so its records start empty and the tests can compare
 * exact counts and order.
 */
#include <gtest/gtest.h>

#include "UiTestSupport.h"
#include "platform/ui/CListCtrl.h"
#include "platform/ui/CSliderCtrl.h"
#include "platform/ui/CTabCtrl.h"
#include "platform/ui/CommonControls.h"

#include <QMouseEvent>
#include <QWidget>

using namespace platform::ui;

namespace {

class COwnerTab : public CTabCtrl {
public:
    // Filled in drawing order, one entry for each DrawItem call, so a second paint would add the
    // tabs again.
    std::vector<std::pair<UINT, UINT>> drawn; // item, state
    void DrawItem(LPDRAWITEMSTRUCT di) override {
        drawn.emplace_back(di->itemID, di->itemState);
        di->hDC->FillSolidRect(di->rcItem, RGB(0xB9, 0xB9, 0xB9));
    }
};

class CPartsSlider : public CSliderCtrl {
public:
    std::vector<uintptr_t> parts;
    // Custom draw comes in two stages. The answer to the first, CDDS_PREPAINT, must ask for item
    // notifications, or the separate parts would never be reported and the list would stay empty.
    // For the ticks the answer is CDRF_SKIPDEFAULT, which keeps the control from drawing them
    // itself.
    void OnCustomDraw(NMHDR* hdr, LRESULT* result) {
        auto* cd = reinterpret_cast<NMCUSTOMDRAW*>(hdr);
        *result = 0;
        if (cd->dwDrawStage == CDDS_PREPAINT)
            *result = CDRF_NOTIFYITEMDRAW;
        else if (cd->dwDrawStage == CDDS_ITEMPREPAINT) {
            parts.push_back(cd->dwItemSpec);
            if (cd->dwItemSpec == TBCD_TICS)
                *result = CDRF_SKIPDEFAULT;
        }
    }
    DECLARE_MESSAGE_MAP()
};
// The control sends NM_CUSTOMDRAW to its parent; the reflect entry brings it back to the slider's
// own class.
BEGIN_MESSAGE_MAP(CPartsSlider, CSliderCtrl)
ON_NOTIFY_REFLECT(NM_CUSTOMDRAW, &CPartsSlider::OnCustomDraw)
END_MESSAGE_MAP()

class CHost : public CWnd {
public:
    std::vector<UINT> tabEvents;
    std::vector<std::pair<UINT, int>> scrolls;
    // When set, OnChanging returns 1, which tells the tab control to keep its current tab.
    bool veto = false;
    void OnChanging(NMHDR*, LRESULT* r) {
        tabEvents.push_back(TCN_SELCHANGING);
        *r = veto ? 1 : 0;
    }
    void OnChange(NMHDR*, LRESULT* r) {
        tabEvents.push_back(TCN_SELCHANGE);
        *r = 0;
    }
    void OnHScroll(UINT code, UINT pos, CWnd*) {
        scrolls.emplace_back(code, static_cast<int>(pos));
    }
    DECLARE_MESSAGE_MAP()
};
// The tab entries match control ID 60 only, so a tab must be created with that ID to be recorded.
// WM_HSCROLL is taken from any child.
BEGIN_MESSAGE_MAP(CHost, CWnd)
ON_NOTIFY(TCN_SELCHANGING, 60, &CHost::OnChanging)
ON_NOTIFY(TCN_SELCHANGE, 60, &CHost::OnChange)
ON_WM_HSCROLL()
END_MESSAGE_MAP()

class TabSlider : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "h", WS_POPUP | WS_VISIBLE, CRect(0, 0, 400, 300),
                                  nullptr, 0));
    }
    CHost host;
};

TEST_F(TabSlider, OwnerDrawnTabsAndSelectionNotifications) {
    COwnerTab tab;
    ASSERT_TRUE(tab.CreateEx(0, "SysTabControl32", "", WS_CHILD | WS_VISIBLE | TCS_OWNERDRAWFIXED,
                             CRect(0, 0, 300, 100), &host, 60));
    tab.InsertItem(0, "Live");
    tab.InsertItem(1, "Playback");
    tab.SetItemSize(CSize(90, 20));
    // Forces one paint, which produces the two draw records checked next. Tab 0 is already
    // selected without a SetCurSel call.
    tab.GrabImage();
    ASSERT_EQ(tab.drawn.size(), 2u);
    EXPECT_EQ(tab.drawn[0], std::make_pair(0u, ODS_SELECTED));
    EXPECT_EQ(tab.drawn[1], std::make_pair(1u, 0u));
    CRect r;
    ASSERT_TRUE(tab.GetItemRect(1, &r));
    EXPECT_EQ(r.Width(), 90);
    tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
    EXPECT_EQ(tab.GetCurSel(), 1);
    EXPECT_EQ(host.tabEvents, (std::vector<UINT>{TCN_SELCHANGING, TCN_SELCHANGE}));
    host.veto = true;
    tab.GetItemRect(0, &r);
    tab.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(r.left + 5, r.top + 5));
    EXPECT_EQ(tab.GetCurSel(), 1); // the owner refused the change
    tab.SetCurSel(0);              // no notification for a programmatic change
    // Two events came from the accepted click and one, TCN_SELCHANGING, from the refused click.
    // The refusal suppresses TCN_SELCHANGE, and SetCurSel adds nothing.
    EXPECT_EQ(host.tabEvents.size(), 3u);
    // Room for four characters and the terminator, so "Playback" has to be shortened.
    char buf[5];
    TCITEM item;
    item.mask = TCIF_TEXT;
    item.pszText = buf;
    item.cchTextMax = sizeof buf;
    ASSERT_TRUE(tab.GetItem(1, &item));
    EXPECT_STREQ(buf, "Play"); // cut to the buffer, terminated
}

TEST_F(TabSlider, SliderCustomDrawPartsAndDrag) {
    CPartsSlider slider;
    ASSERT_TRUE(slider.CreateEx(0, "msctls_trackbar32", "", WS_CHILD | WS_VISIBLE,
                                CRect(10, 150, 210, 180), &host, 61));
    slider.SetRange(0, 100);
    slider.SetPos(0);
    slider.GrabImage();
    // The order is that of a single paint, with the thumb last and so on top of the channel. The
    // ticks are listed although their drawing is skipped, because they are recorded before the
    // answer is given.
    EXPECT_EQ(slider.parts, (std::vector<uintptr_t>{TBCD_TICS, TBCD_CHANNEL, TBCD_THUMB}));
    CRect thumb, channel;
    slider.GetThumbRect(&thumb);
    slider.GetChannelRect(&channel);
    EXPECT_EQ(thumb.left, channel.left);
    const CPoint grab = thumb.CenterPoint();
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(grab.x, grab.y));
    EXPECT_TRUE(slider.IsDragging());
    // Drags 50 pixels past the end of the channel, so the position must stop at the maximum of
    // 100.
    slider.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(channel.right + 50, grab.y));
    slider.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(channel.right + 50, grab.y));
    EXPECT_EQ(slider.GetPos(), 100);
    // The move sends TB_THUMBTRACK and the release sends TB_THUMBPOSITION and TB_ENDTRACK; the
    // press on the thumb sends nothing.
    ASSERT_EQ(host.scrolls.size(), 3u);
    EXPECT_EQ(host.scrolls[0], std::make_pair(TB_THUMBTRACK, 100));
    EXPECT_EQ(host.scrolls[1], std::make_pair(TB_THUMBPOSITION, 100));
    EXPECT_EQ(host.scrolls[2].first, TB_ENDTRACK);
    // A click beside the thumb pages toward it.
    slider.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(channel.left + 2, grab.y));
    // The thumb is at the right end and the click near the left, yet the slider moves by one page
    // only and does not jump to the click. Paging to lower values is reported as TB_PAGEUP.
    EXPECT_EQ(slider.GetPos(), 100 - slider.GetPageSize());
    EXPECT_EQ(host.scrolls[3].first, TB_PAGEUP);
}

} // namespace

namespace {

// A check tree in the manner of the rights tree: presses on the state image toggle it.
class CCheckTree : public CTreeCtrl {
public:
    int presses = 0;
    UINT lastFlags = 0;
    void OnLButtonDown(UINT flags, CPoint point) {
        ++presses;
        HTREEITEM item = HitTest(point, &lastFlags);
        if (item && (lastFlags & TVHT_ONITEMSTATEICON)) {
            // The state image index is kept in bits 12 to 15 of the item state, hence the shift.
            const UINT s = GetItemState(item, TVIS_STATEIMAGEMASK) >> 12;
            // State 3 goes back to 1 and any other state becomes 3, so a press turns 1 into 3.
            SetItemState(item, INDEXTOSTATEIMAGEMASK(s == 3 ? 1 : 3), TVIS_STATEIMAGEMASK);
        }
        // Passes the press on to the control's normal handling once the state is changed.
        Default();
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CCheckTree, CTreeCtrl)
ON_WM_LBUTTONDOWN()
END_MESSAGE_MAP()

TEST_F(TabSlider, TreeStateImagesAndMouseOnTheViewport) {
    CCheckTree tree;
    ASSERT_TRUE(tree.CreateEx(0, "SysTreeView32", "", WS_CHILD | WS_VISIBLE | TVS_LINESATROOT,
                              CRect(10, 10, 210, 140), &host, 62));
    CImageList states;
    states.Create(16, 16, ILC_COLOR32, 0, 1);
    // 64 pixels cut into images 16 wide give four, indices 0 to 3, which covers the states 1 and 3
    // used here.
    QImage strip(64, 16, QImage::Format_RGB32);
    strip.fill(Qt::white);
    states.Add(strip, RGB(0, 0, 0));
    tree.SetImageList(&states, TVSIL_STATE);
    HTREEITEM root = tree.InsertItem("Rights");
    tree.SetItemState(root, INDEXTOSTATEIMAGEMASK(1), TVIS_STATEIMAGEMASK);
    tree.GrabImage();
    CRect r;
    ASSERT_TRUE(tree.GetItemRect(root, &r, FALSE));
    UINT flags = 0;
    EXPECT_EQ(tree.HitTest(CPoint(r.left + 8, r.top + r.Height() / 2), &flags), root);
    EXPECT_TRUE(flags & TVHT_ONITEMSTATEICON);
    // A real mouse press arrives on the tree's viewport and reaches the handler.
    QWidget* q = tree.GetQWidget();
    CPoint screen(r.left + 8, r.top + r.Height() / 2);
    tree.ClientToScreen(&screen);
    auto* viewport = q->findChild<QWidget*>("qt_scrollarea_viewport");
    ASSERT_NE(viewport, nullptr);
    // The event needs its position relative to the viewport, whose origin may differ from that of
    // the tree's client area, so the point goes through screen coordinates.
    const QPointF local = viewport->mapFromGlobal(QPointF(screen.x, screen.y));
    QMouseEvent press(QEvent::MouseButtonPress, local, QPointF(screen.x, screen.y), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so the results can be checked at once. One press must
    // reach the handler exactly once and turn state 1 into 3.
    QCoreApplication::sendEvent(viewport, &press);
    EXPECT_EQ(tree.presses, 1);
    EXPECT_EQ(tree.GetItemState(root, TVIS_STATEIMAGEMASK) >> 12, 3u);
}

} // namespace
