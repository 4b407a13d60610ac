/*
 * Drives buttons, links, dialogs, menus and common controls through synthetic input and checks
 * their state, the parent's notifications and the pixels they draw. The fixture creates a parent
 * window that records hover and click notifications in order, and the tests read that record back.
 * Modal dialogs and popup menus are answered by a hook installed just before the modal call, so no
 * user is needed. The hook is shared by the whole process and is cleared after each test.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include "UiTestSupport.h"
#include "orvo/controls/CMenuStatic.h"
#include "orvo/controls/CMyButton.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/CommonControls.h"
#include "platform/ui/ModalHook.h"

using namespace platform::ui;

namespace {

// Sends one mouse move to the given window, whatever lies under the point. The position is in
// client coordinates and may lie outside the window, which is how the tests imitate moves that
// arrive under capture.
void MoveTo(CWnd* w, CPoint client) {
    CPoint s = client;
    w->ClientToScreen(&s);
    // Events go to the window under capture exactly as the layer routes them.
    QWidget* q = w->GetQWidget();
    QMouseEvent ev(QEvent::MouseMove, q->mapFromGlobal(QPointF(s.x, s.y)), QPointF(s.x, s.y),
                   Qt::NoButton, Qt::NoButton, Qt::NoModifier);
    // sendEvent delivers before it returns, so hot state and capture can be checked on the next
    // line. Messages the control posts still need ProcessPendingMessages.
    QCoreApplication::sendEvent(q, &ev);
}

class CParent : public CWnd {
public:
    std::vector<std::pair<UINT, WPARAM>> got;
    LRESULT OnHover(WPARAM w, LPARAM) {
        got.emplace_back(WM_BUTTON_HOVER, w);
        return 0;
    }
    void OnLink() { got.emplace_back(WM_COMMAND, 50); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CParent, CWnd)
ON_MESSAGE(WM_BUTTON_HOVER, &CParent::OnHover)
ON_STN_CLICKED(50, &CParent::OnLink)
END_MESSAGE_MAP()

class Controls : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        CLangTable::Instance()->Load(1033);
        // A fatal failure in SetUp makes gtest skip the test body, so no test runs without its
        // parent window.
        ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP | WS_VISIBLE,
                                    CRect(100, 100, 400, 300), nullptr, 0));
    }
    // Hooks capture locals of the test by reference, so one left installed would refer to a dead
    // stack frame.
    void TearDown() override { SetModalHook({}); }
    CParent parent;
};

TEST_F(Controls, MyButtonHoverCornerAndNotifications) {
    CMyButton b;
    ASSERT_TRUE(
        b.CreateEx(0, "Button", "", WS_CHILD | WS_VISIBLE, CRect(10, 10, 70, 40), &parent, 31));
    // The button is 60 x 30, so the corner covers x from 45 and y below 15: (5, 20) is outside and
    // (55, 5) inside.
    MoveTo(&b, {5, 20}); // outside the top-right 15 x 15 corner
    // Pending messages are handled first, so that a posted notification would show up in the check
    // for an empty record.
    ProcessPendingMessages();
    EXPECT_FALSE(b.IsHot());
    EXPECT_TRUE(parent.got.empty());
    EXPECT_NE(CWnd::GetCapture(), &b);
    MoveTo(&b, {55, 5}); // inside the corner
    EXPECT_TRUE(b.IsHot());
    MoveTo(&b, {5, 20});
    EXPECT_FALSE(b.IsHot());
    EXPECT_NE(CWnd::GetCapture(), &b); // the mouse is not kept once outside the corner

    // With notification on, the whole button is hot, not just the corner, and the parent gets one
    // message per move: three moves, three entries.
    b.SetHoverNotify(TRUE);
    for (int i = 0; i < 3; ++i)
        MoveTo(&b, {5 + i, 20});
    EXPECT_TRUE(b.IsHot());
    ProcessPendingMessages();
    ASSERT_EQ(parent.got.size(), 3u);
    EXPECT_EQ(parent.got[0], std::make_pair(WM_BUTTON_HOVER, WPARAM{31}));
    MoveTo(&b, {200, 200});
    // Capture belongs to the process, not to the button, so it is given back before the button
    // goes away.
    CWnd::ReleaseCapture();
}

TEST_F(Controls, MenuStaticHoverAndClick) {
    CStatic placeholder;
    ASSERT_TRUE(placeholder.CreateEx(0, "Static", "Link", WS_CHILD | WS_VISIBLE,
                                     CRect(10, 60, 110, 80), &parent, 50));
    CMenuStatic link;
    // Attaches the link object to the window the placeholder created, found by its id 50 in the
    // parent.
    ASSERT_TRUE(link.SubclassDlgItem(50, &parent));
    // The placeholder was created without SS_NOTIFY. Attaching has to add it, because a static
    // control reports clicks only with this style.
    EXPECT_TRUE(link.GetStyle() & SS_NOTIFY);
    EXPECT_EQ(link.CurrentTextColor(), RGB(255, 255, 255));
    MoveTo(&link, {5, 5});
    EXPECT_TRUE(link.IsHovered());
    EXPECT_EQ(CWnd::GetCapture(), &link);
    EXPECT_EQ(link.CurrentTextColor(), GetSysColor(COLOR_HIGHLIGHT));
    // The link is 100 pixels wide, so 150 is outside. The link has to see this move to drop its
    // highlight, and that is why it holds the capture while hovered.
    MoveTo(&link, {150, 5});
    EXPECT_FALSE(link.IsHovered());
    EXPECT_EQ(CWnd::GetCapture(), nullptr);
    EXPECT_EQ(link.CurrentTextColor(), RGB(255, 255, 255));
    link.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(5, 5));
    ASSERT_EQ(parent.got.size(), 1u);
    EXPECT_EQ(parent.got[0].first, WM_COMMAND);
}

TEST_F(Controls, ActivationRepaintsThePaintedFrame) {
    CWarringDlg dlg("Prompt", "x", 0, nullptr);
    QImage before, after;
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        before = r.window->GrabImage();
        // The system redraws its own caption on (de)activation; the dialog paints over it.
        r.window->SendMessage(WM_NCACTIVATE, FALSE, 0);
        r.window->SendMessage(WM_MOVE, 0, 0);
        after = r.window->GrabImage();
        return IDOK;
    });
    dlg.DoModal();
    // An image that is not null also proves that the hook ran.
    ASSERT_FALSE(after.isNull());
    const QRgb plainCaption = qRgb(10, 36, 106);
    for (int x = 0; x < after.width(); x += 7)
        EXPECT_NE(after.pixel(x, 10), plainCaption);
    EXPECT_EQ(before.pixel(4, 12), after.pixel(4, 12));
}

TEST_F(Controls, FrameOfAnOddWidthStaysInsideTheWindow) {
    // 181 units -> 272 + 6 pixels wide: not a multiple of 8.
    RegisterDialogTemplate(DialogTemplate{
        9101, 181, 40, WS_POPUP | WS_CAPTION | WS_SYSMENU, 0, "", "MS Shell Dlg", 8, {}});
    // 278 pixels are 34 steps of 8 with 6 left over, so the last step has to be cut.
    class COdd : public CMyDialog {
    public:
        COdd() : CMyDialog(9101, nullptr) {}
    } dlg;
    QImage img;
    CRect btn, win;
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        img = r.window->GrabImage();
        r.window->GetWindowRect(&win);
        // The hook hands over a plain CWnd pointer. The cast holds because the only dialog run
        // here derives from CMyDialog.
        btn = static_cast<CMyDialog*>(r.window)->CloseButton().GetRect();
        return IDOK;
    });
    dlg.DoModal();
    EXPECT_EQ(img.width(), win.Width());
    // The button's rectangle is in screen coordinates, so it is compared with the window's edges:
    // 25 wide and ending 8 from the right, it starts 33 from the right.
    EXPECT_EQ(btn.right, win.right - 8);
    EXPECT_EQ(btn.top, win.top + 4);
    EXPECT_EQ(btn.Size(), CSize(25, 20));
    // The band's last column is cut, not wrapped: the right edge pixels are band or edge colours.
    EXPECT_NE(img.pixel(img.width() - 1, 2) & 0xFFFFFF, 0u);
}

TEST_F(Controls, LangTextOnlyForExistingControls) {
    CStatic s;
    ASSERT_TRUE(s.CreateEx(0, "Static", "old", WS_CHILD, CRect(0, 0, 10, 10), &parent, 77));
    SetDlgItemLangText(&parent, 77, 288);
    EXPECT_EQ(s.GetWindowTextString(), CLangTable::Instance()->GetText(288));
    SetDlgItemLangText(&parent, 78, 289); // no such control: nothing happens
    // A null parent has to be tolerated as well. Control 77 must still show text 288 after both
    // calls.
    SetDlgItemLangText(nullptr, 77, 289);
    EXPECT_EQ(s.GetWindowTextString(), CLangTable::Instance()->GetText(288));
}

TEST_F(Controls, PopupMenuThroughTheHook) {
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 100, "Open");
    menu.AppendMenu(MF_STRING | MF_GRAYED, 101, "Close");
    SetModalHook([](ModalRequest& r) -> std::optional<int> {
        EXPECT_EQ(r.kind, ModalRequest::Kind::PopupMenu);
        // The hook plays the user, and the x of the menu position tells it which item to pick.
        return r.point.x == 1 ? 100 : 101;
    });
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 1, 1, &parent), 100);
    // The hook answers 101 here, but that item is greyed, so the call reports 0 as if nothing had
    // been chosen.
    EXPECT_EQ(menu.TrackPopupMenu(TPM_RETURNCMD, 2, 2, &parent),
              0); // greyed items cannot be chosen
}

TEST_F(Controls, CommonControlsKeepTheirData) {
    CListCtrl list;
    ASSERT_TRUE(list.CreateEx(0, "SysListView32", "", WS_CHILD | LVS_REPORT, CRect(0, 0, 200, 100),
                              &parent, 5));
    list.InsertColumn(0, "A", LVCFMT_LEFT, 50);
    list.InsertColumn(1, "B", LVCFMT_LEFT, 50);
    EXPECT_EQ(list.InsertItem(0, "r0"), 0);
    list.SetItemText(0, 1, "x");
    list.SetItemData(0, 42);
    EXPECT_EQ(list.GetItemText(0, 1), "x");
    EXPECT_EQ(list.GetItemData(0), 42u);
    CTreeCtrl tree;
    ASSERT_TRUE(tree.CreateEx(0, "SysTreeView32", "", WS_CHILD, CRect(0, 0, 100, 100), &parent, 6));
    HTREEITEM root = tree.InsertItem("root");
    HTREEITEM child = tree.InsertItem("child", root);
    tree.SetItemData(child, 7);
    EXPECT_EQ(tree.GetChildItem(root), child);
    EXPECT_EQ(tree.GetItemData(child), 7u);
    EXPECT_EQ(tree.GetParentItem(child), root);
    CIPAddressCtrl ip;
    ASSERT_TRUE(ip.CreateEx(0, "SysIPAddress32", "", WS_CHILD, CRect(0, 0, 100, 20), &parent, 8));
    ip.SetAddress(192, 168, 1, 20);
    DWORD v = 0;
    EXPECT_EQ(ip.GetAddress(v), 4);
    // The first field goes into the highest byte: 192, 168, 1, 20 are C0, A8, 01, 14.
    EXPECT_EQ(v, 0xC0A80114u);
    CImageList images;
    images.Create(25, 20, ILC_COLOR32, 0, 1);
    CBitmap bmp;
    ASSERT_TRUE(bmp.LoadBitmap(451));
    EXPECT_EQ(images.Add(&bmp, RGB(0xC0, 0xC0, 0xC0)), 0);
    // One bitmap gave two images because Add cuts it into cells of the list's width, 25 pixels.
    // The return value 0 above is the index of the first.
    EXPECT_EQ(images.GetImageCount(), 2);
}

} // namespace
