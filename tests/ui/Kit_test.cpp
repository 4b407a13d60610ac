// The dialog kit: template builders and their start-up check, the message-map
// macros with their cracked parameters, the key messages and the data exchange.
#include <gtest/gtest.h>

#include <QKeyEvent>
#include <QMouseEvent>
#include <QWidget>

#include <string>
#include <vector>

#include "CAreaNameDlg.h"
#include "UiTestSupport.h"
#include "platform/ui/Afx.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/UiLog.h"

using platform::ui::DialogItemTemplate;
using platform::ui::DialogTemplate;
using platform::ui::ModalRequest;
using platform::ui::ProcessPendingMessages;
using platform::ui::SetModalHook;
using platform::ui::ValidateDialogTemplate;
namespace wc = platform::ui::wc;
namespace tpl = platform::ui::templates;

namespace {

// The modal hook and the warning sink are set through free functions and outlive a single test.
// Tests install lambdas that capture their own locals by reference, so TearDown puts empty ones
// back before a later test could call into a dead stack frame.
class Kit : public ::testing::Test {
protected:
    void SetUp() override { testing_support::EnsureUiApp(); }
    void TearDown() override {
        SetModalHook({});
        platform::ui::SetWarningSink({});
    }
};

// ---- builders ---------------------------------------------------------------------------

struct BuilderCase {
    // The rows below fill this by position, so the order of the fields matters. A textId of -1
    // stands for an item that has no text id, and an empty text for one that has no literal text.
    DialogItemTemplate item;
    const char* className;
    DWORD style;
    DWORD exStyle;
    const char* text;
    int textId;
};

TEST_F(Kit, BuildersFillEveryFieldAsTheLineReads) {
    using namespace tpl;
    // The arguments after the rectangle are optional and not tied to one order: style, TextId,
    // literal text and ExStyle are told apart by type. A button type in the style replaces the
    // builder's default, so BS_CHECKBOX leaves no BS_AUTOCHECKBOX behind, while WS_GROUP is no
    // button type and is added to BS_AUTORADIOBUTTON.
    const std::vector<BuilderCase> cases = {
        {Static(1495, 10, 20, 160, 35, SS_CENTER), wc::kStatic, SS_CENTER, 0, "", -1},
        {Button(IDOK, 39, 59, 40, 14, BS_DEFPUSHBUTTON, TextId(288)), wc::kButton, BS_DEFPUSHBUTTON,
         0, "", 288},
        {Static(7, 1, 2, 3, 4, TextId(5), SS_RIGHT), wc::kStatic, SS_RIGHT, 0, "", 5},
        {Check(8, 1, 2, 3, 4, "Sound"), wc::kButton, BS_AUTOCHECKBOX, 0, "Sound", -1},
        {Check(9, 1, 2, 3, 4, BS_CHECKBOX | WS_TABSTOP), wc::kButton, BS_CHECKBOX | WS_TABSTOP, 0,
         "", -1},
        {Radio(10, 1, 2, 3, 4, WS_GROUP, TextId(3)), wc::kButton, BS_AUTORADIOBUTTON | WS_GROUP, 0,
         "", 3},
        {Group(11, 1, 2, 3, 4, "Box"), wc::kButton, BS_GROUPBOX, 0, "Box", -1},
        {Edit(12, 1, 2, 3, 4, ES_PASSWORD, ExStyle(WS_EX_CLIENTEDGE)), wc::kEdit, ES_PASSWORD,
         WS_EX_CLIENTEDGE, "", -1},
        {Combo(13, 1, 2, 3, 4, CBS_DROPDOWNLIST), wc::kComboBox, CBS_DROPDOWNLIST, 0, "", -1},
        {ListBox(14, 1, 2, 3, 4), wc::kListBox, 0, 0, "", -1},
        {List(15, 1, 2, 3, 4, LVS_REPORT), wc::kListView, LVS_REPORT, 0, "", -1},
        {Tree(16, 1, 2, 3, 4, TVS_HASLINES), wc::kTreeView, TVS_HASLINES, 0, "", -1},
        {Tab(17, 1, 2, 3, 4), wc::kTab, 0, 0, "", -1},
        {Slider(18, 1, 2, 3, 4, TBS_AUTOTICKS), wc::kTrackBar, TBS_AUTOTICKS, 0, "", -1},
        {Spin(19, 1, 2, 3, 4), wc::kUpDown, 0, 0, "", -1},
        {Progress(20, 1, 2, 3, 4), wc::kProgress, 0, 0, "", -1},
        {DateTime(21, 1, 2, 3, 4, DTS_UPDOWN), wc::kDateTime, DTS_UPDOWN, 0, "", -1},
        {IpAddress(22, 1, 2, 3, 4), wc::kIpAddress, 0, 0, "", -1},
        {Control("OwnClass", 23, 1, 2, 3, 4, "x"), "OwnClass", 0, 0, "x", -1},
    };
    for (const BuilderCase& c : cases) {
        // The checks of all rows share the same source lines, so the control id in the trace is
        // what tells which row failed.
        SCOPED_TRACE(c.item.id);
        EXPECT_STREQ(c.item.className, c.className);
        EXPECT_EQ(c.item.style, c.style);
        EXPECT_EQ(c.item.exStyle, c.exStyle);
        EXPECT_STREQ(c.item.text, c.text);
        EXPECT_EQ(c.item.textId, c.textId);
    }
    // The position is compared on the first row only: x 10, y 20, cx 160, cy 35, which would
    // expose a swapped pair because the four numbers differ.
    EXPECT_EQ(
        (std::vector<int>{cases[0].item.x, cases[0].item.y, cases[0].item.cx, cases[0].item.cy}),
        (std::vector<int>{10, 20, 160, 35}));
    const DialogTemplate d =
        Dialog(441, 180, 81, WS_POPUP | WS_CAPTION, TextId(717), {Static(1, 0, 0, 10, 10)});
    EXPECT_EQ(d.id, 441u);
    EXPECT_EQ(d.cx, 180);
    EXPECT_EQ(d.cy, 81);
    EXPECT_EQ(d.style, WS_POPUP | WS_CAPTION);
    EXPECT_EQ(d.captionTextId, 717);
    EXPECT_EQ(d.items.size(), 1u);
}

// One broken template per reason that stops start-up; each problem names the template,
// the control and the reason.
TEST_F(Kit, BrokenTemplatesNameTemplateControlAndReason) {
    using namespace tpl;
    // The index is the control's place in the item list counted from 0, and the id is the one
    // given to the builder. Both are needed, since a duplicate id alone would not say which of the
    // two controls is meant.
    struct Broken {
        DialogTemplate t;
        int controlIndex;
        int controlId;
        const char* reason;
    };
    // Each template has one faulty control, which lets the loop demand exactly one problem. For a
    // repeated id the later control is blamed, index 1 here. The button of 9804 ends at 95 + 20 =
    // 115 in a dialog 100 wide and at 40 + 14 = 54 in one 50 high, and still yields a single
    // problem.
    const std::vector<Broken> cases = {
        {Dialog(9801, 100, 50, WS_POPUP,
                {Static(1, 0, 0, 10, 10), Control("Buton", 2, 0, 20, 10, 10)}),
         1, 2, "unknown control class"},
        {Dialog(9802, 100, 50, WS_POPUP, {Static(3, 0, 0, 10, 10), Edit(3, 0, 20, 10, 10)}), 1, 3,
         "duplicate control id"},
        {Dialog(9803, 100, 50, WS_POPUP, {Static(4, 0, 0, 10, 10, TextId(99999))}), 0, 4,
         "text id 99999 is not in the language table"},
        {Dialog(9804, 100, 50, WS_POPUP, {Button(5, 95, 40, 20, 14)}), 0, 5,
         "lies outside the dialog"},
    };
    for (const Broken& b : cases) {
        SCOPED_TRACE(b.t.id);
        const auto problems = ValidateDialogTemplate(b.t);
        // This has to be an ASSERT: with an empty result the lines below would index past the end
        // of the vector.
        ASSERT_EQ(problems.size(), 1u);
        EXPECT_EQ(problems[0].templateId, b.t.id);
        EXPECT_EQ(problems[0].controlIndex, b.controlIndex);
        EXPECT_EQ(problems[0].controlId, b.controlId);
        const std::string text = problems[0].ToString();
        EXPECT_NE(text.find(b.reason), std::string::npos) << text;
        EXPECT_NE(text.find("dialog template " + std::to_string(b.t.id)), std::string::npos);
    }
    // Statics without an id of their own may repeat; a combo box's height is its open list.
    EXPECT_TRUE(ValidateDialogTemplate(
                    Dialog(9805, 100, 50, WS_POPUP,
                           {Static(IDC_STATIC, 0, 0, 10, 10), Static(IDC_STATIC, 0, 10, 10, 10),
                            Combo(6, 0, 30, 50, 100, CBS_DROPDOWNLIST)}))
                    .empty());
}

TEST_F(Kit, TemplateRegisteredTwiceStopsStartUp) {
    using namespace tpl;
    const DialogTemplate t = Dialog(9806, 100, 50, WS_POPUP, {Static(1, 0, 0, 10, 10)});
    const DialogRegistrar first(t);
    const DialogRegistrar second(t);
    // The check runs over whatever is registered in the process, not just this test's template, so
    // the test searches by id and reason instead of counting the problems.
    bool found = false;
    for (const auto& p : platform::ui::ValidateDialogTemplates())
        if (p.templateId == 9806u && p.reason.find("registered again") != std::string::npos)
            found = true;
    EXPECT_TRUE(found);
}

TEST_F(Kit, CreationFailsAndReportsInsteadOfSkippingAControl) {
    using namespace tpl;
    // Registering accepts the unknown class without complaint; the fault only shows when DoModal
    // builds the window. The valid OK button stands first, so the failure comes with a good
    // control ahead of it.
    platform::ui::RegisterDialogTemplate(Dialog(
        9807, 100, 50, WS_POPUP | WS_CAPTION,
        {Button(IDOK, 5, 5, 40, 14, TextId(288)), Control("NoSuchClass", 77, 5, 25, 40, 14)}));
    std::vector<std::string> warnings;
    platform::ui::SetWarningSink([&](const std::string& w) { warnings.push_back(w); });
    bool shown = false;
    // The hook is called in place of waiting for a user, once a modal window is up. That makes the
    // flag proof of whether the dialog got as far as being shown.
    SetModalHook([&](ModalRequest&) -> std::optional<int> {
        shown = true;
        return IDOK;
    });
    CDialog dlg(9807, nullptr);
    // -1 means the dialog could not be created and so differs from IDOK and IDCANCEL, which a
    // user's answer would give.
    EXPECT_EQ(dlg.DoModal(), -1);
    EXPECT_FALSE(shown);
    EXPECT_FALSE(dlg.IsWindow());
    ASSERT_FALSE(warnings.empty());
    EXPECT_NE(warnings[0].find("9807"), std::string::npos);
    EXPECT_NE(warnings[0].find("NoSuchClass"), std::string::npos);
    EXPECT_NE(warnings[0].find("unknown control class"), std::string::npos);
    // A text id resolves when the dialog is made.
    platform::ui::RegisterDialogTemplate(
        Dialog(9808, 100, 50, WS_POPUP, {Button(IDOK, 5, 5, 40, 14, TextId(289))}));
    CDialog ok(9808, nullptr);
    CString label;
    // The label is read inside the hook because the control's window exists only while DoModal
    // runs. Returning IDOK then ends the dialog with that result.
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        r.window->GetDlgItemText(IDOK, label);
        return IDOK;
    });
    EXPECT_EQ(ok.DoModal(), IDOK);
    EXPECT_EQ(label, CLangTable::Instance()->GetText(289));
}

// ---- message maps ------------------------------------------------------------------------

class CCracked : public CWnd {
public:
    // Handlers append here and the tests compare the text, so both the number of calls and their
    // arguments are visible afterwards.
    std::vector<std::string> log;
    // Each entry has a name and three numbers, with zeros for those a handler does not pass.
    // OnMouseLeave, which has no parameters, therefore logs "mouseleave 0 0 0".
    void Add(const char* name, long long a = 0, long long b = 0, long long c = 0) {
        log.push_back(std::string(name) + " " + std::to_string(a) + " " + std::to_string(b) + " " +
                      std::to_string(c));
    }
    void OnActivate(UINT state, CWnd* other, BOOL minimized) {
        // The other window may be null, as on losing focus to nothing, so the handlers that take
        // one log -1 instead of calling through the pointer.
        Add("activate", state, other ? other->GetDlgCtrlID() : -1, minimized);
    }
    BOOL OnNcActivate(BOOL active) {
        Add("ncactivate", active);
        // 7 is neither TRUE nor FALSE, so seeing it come back from SendMessage shows that the
        // handler's own value is passed on and not reduced to a plain yes or no.
        return 7;
    }
    LRESULT OnNcHitTest(CPoint p) {
        Add("nchittest", p.x, p.y);
        return HTCAPTION;
    }
    void OnNcCalcSize(BOOL valid, NCCALCSIZE_PARAMS* p) {
        Add("nccalcsize", valid, p ? p->rgrc[0].right : -1);
    }
    void OnSysCommand(UINT id, LPARAM lp) { Add("syscommand", id, lp); }
    void OnInitMenuPopup(CMenu* menu, UINT index, BOOL sys) {
        Add("initmenupopup", menu ? menu->GetMenuItemCount() : -1, index, sys);
    }
    void OnKeyDown(UINT ch, UINT rep, UINT flags) { Add("keydown", ch, rep, flags); }
    void OnKeyUp(UINT ch, UINT rep, UINT flags) { Add("keyup", ch, rep, flags); }
    void OnChar(UINT ch, UINT rep, UINT flags) { Add("char", ch, rep, flags); }
    BOOL OnMouseWheel(UINT keys, short delta, CPoint p) {
        // The point is packed into one number to fit the three slots: (10, 20) gives 10 * 1000 +
        // 20 = 10020. This can be read back only while y stays between 0 and 999.
        Add("mousewheel", keys, delta, p.x * 1000 + p.y);
        return TRUE;
    }
    void OnMouseLeave() { Add("mouseleave"); }
    void OnSetFocus(CWnd* old) { Add("setfocus", old ? old->GetDlgCtrlID() : -1); }
    void OnKillFocus(CWnd* next) { Add("killfocus", next ? next->GetDlgCtrlID() : -1); }
    void OnStaticDouble() { Add("stndblclk"); }
    void OnRange(UINT id) { Add("controlrange", id); }
    void OnNotifyRange(UINT id, NMHDR* hdr, LRESULT* r) {
        // The comparison logs 1 only if the header arrived intact with its code. The value written
        // through the result pointer, 9, is what SendMessage must return for the notification.
        Add("notifyrange", id, hdr->code == NM_CLICK);
        *r = 9;
    }
    DECLARE_MESSAGE_MAP()
};
// The ON_WM_ macros take no argument and bind to a member of a fixed name and signature, so
// renaming a handler in the class breaks its entry here. The last three entries name their handler
// and carry the control id or the id range.
BEGIN_MESSAGE_MAP(CCracked, CWnd)
ON_WM_ACTIVATE()
ON_WM_NCACTIVATE()
ON_WM_NCHITTEST()
ON_WM_NCCALCSIZE()
ON_WM_SYSCOMMAND()
ON_WM_INITMENUPOPUP()
ON_WM_KEYDOWN()
ON_WM_KEYUP()
ON_WM_CHAR()
ON_WM_MOUSEWHEEL()
ON_WM_MOUSELEAVE()
ON_WM_SETFOCUS()
ON_WM_KILLFOCUS()
ON_STN_DBLCLK(40, &CCracked::OnStaticDouble)
ON_CONTROL_RANGE(BN_CLICKED, 200, 210, &CCracked::OnRange)
ON_NOTIFY_RANGE(NM_CLICK, 300, 310, &CCracked::OnNotifyRange)
END_MESSAGE_MAP()

TEST_F(Kit, EveryMacroReachesItsHandlerWithTheCrackedValues) {
    CCracked w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "w", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    CWnd other;
    // The child gets id 55 so that a handler receiving it as a CWnd pointer can be recognised by
    // its control id in the log.
    ASSERT_TRUE(other.CreateEx(0, nullptr, "o", WS_CHILD, CRect(0, 0, 5, 5), &w, 55));
    w.log.clear(); // creation sends WM_NCCALCSIZE too
    CMenu menu;
    menu.CreatePopupMenu();
    menu.AppendMenu(MF_STRING, 1, "a");
    menu.AppendMenu(MF_STRING, 2, "b");
    NCCALCSIZE_PARAMS p;
    p.rgrc[0] = CRect(0, 0, 321, 99);
    NMHDR hdr;
    hdr.idFrom = 303;
    hdr.code = NM_CLICK;
    // Messages carry a window as its handle. WM_ACTIVATE has it in lParam and WM_SETFOCUS in
    // wParam, and the macro has to turn it back into a CWnd pointer.
    const LPARAM otherHandle = reinterpret_cast<LPARAM>(other.m_hWnd);
    struct Case {
        UINT message;
        WPARAM wParam;
        LPARAM lParam;
        const char* logged;
        LRESULT result;
    };
    // Values are packed as Windows does it. MAKEWPARAM(WA_CLICKACTIVE, 1) splits into state 2 and
    // minimized 1. The halves holding -5 and -240 must be read as signed 16-bit numbers, or they
    // would come out as 65531 and 65296. For keys the low word is the repeat count and the high
    // word the flags, so 0x4000 logs 16384. SC_CLOSE is 0xF060, or 61536.
    const std::vector<Case> cases = {
        {WM_ACTIVATE, MAKEWPARAM(WA_CLICKACTIVE, 1), otherHandle, "activate 2 55 1", 0},
        {WM_NCACTIVATE, TRUE, 0, "ncactivate 1 0 0", 7},
        {WM_NCHITTEST, 0, MAKELPARAM(300, -5), "nchittest 300 -5 0", HTCAPTION},
        {WM_NCCALCSIZE, TRUE, reinterpret_cast<LPARAM>(&p), "nccalcsize 1 321 0", 0},
        {WM_SYSCOMMAND, SC_CLOSE, 77, "syscommand 61536 77 0", 0},
        {WM_INITMENUPOPUP, reinterpret_cast<WPARAM>(&menu), MAKELPARAM(3, 1), "initmenupopup 2 3 1",
         0},
        {WM_KEYDOWN, VK_F2, MAKELPARAM(1, 0x4000), "keydown 113 1 16384", 0},
        {WM_KEYUP, VK_F2, MAKELPARAM(1, 0xC000), "keyup 113 1 49152", 0},
        {WM_CHAR, 'q', MAKELPARAM(2, 0), "char 113 2 0", 0},
        {WM_MOUSEWHEEL, MAKEWPARAM(MK_CONTROL, -240), MAKELPARAM(10, 20), "mousewheel 8 -240 10020",
         TRUE},
        {WM_MOUSELEAVE, 0, 0, "mouseleave 0 0 0", 0},
        {WM_SETFOCUS, static_cast<WPARAM>(otherHandle), 0, "setfocus 55 0 0", 0},
        {WM_KILLFOCUS, 0, 0, "killfocus -1 0 0", 0},
        {WM_COMMAND, MAKEWPARAM(40, STN_DBLCLK), 0, "stndblclk 0 0 0", 0},
        {WM_COMMAND, MAKEWPARAM(205, BN_CLICKED), 0, "controlrange 205 0 0", 0},
        {WM_NOTIFY, 303, reinterpret_cast<LPARAM>(&hdr), "notifyrange 303 1 0", 9},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.logged);
        w.log.clear();
        EXPECT_EQ(w.SendMessage(c.message, c.wParam, c.lParam), c.result);
        // Exactly one entry is required, so a message that reached two handlers, or the same one
        // twice, fails as well as one that reached none.
        ASSERT_EQ(w.log.size(), 1u);
        EXPECT_EQ(w.log[0], c.logged);
    }
    // Outside the ranges nothing is called.
    w.log.clear();
    // 211 lies one past the command range 200 to 210, and 311 below one past the notify range 300
    // to 310.
    w.SendMessage(WM_COMMAND, MAKEWPARAM(211, BN_CLICKED), 0);
    // The id stands both in the header and in wParam, so both are changed to keep the notification
    // consistent.
    hdr.idFrom = 311;
    w.SendMessage(WM_NOTIFY, 311, reinterpret_cast<LPARAM>(&hdr));
    EXPECT_TRUE(w.log.empty());
}

// The defaults of CWnd: a handler that passes the message on gets what the system does.
class CPassOn : public CWnd {
public:
    // The handler takes the cracked point and hands it to the base, whose answer goes back to the
    // sender unchanged.
    LRESULT OnNcHitTest(CPoint p) { return CWnd::OnNcHitTest(p); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CPassOn, CWnd)
ON_WM_NCHITTEST()
END_MESSAGE_MAP()

TEST_F(Kit, HandlersThatPassOnGetTheDefault) {
    CPassOn w;
    // The hit-test points are screen coordinates, so they are read against this rectangle: (150,
    // 160) is 60 below the top and in the client area, (150, 110) is 10 below it and in the
    // caption, and (288, 114) is 12 in from the right edge.
    ASSERT_TRUE(w.CreateEx(0, nullptr, "caption", WS_POPUP | WS_CAPTION | WS_SYSMENU,
                           CRect(100, 100, 300, 200), nullptr, 0));
    EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(150, 160)), HTCLIENT);
    EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(150, 110)), HTCAPTION);
    // The close box sits at the caption's right end.
    EXPECT_EQ(w.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(288, 114)), HTCLOSE);
}

TEST_F(Kit, TheCloseBoxOfASystemMenuCaptionCancelsTheDialog) {
    using namespace tpl;
    platform::ui::RegisterDialogTemplate(Dialog(9809, 120, 60, WS_POPUP | WS_CAPTION | WS_SYSMENU,
                                                "Box", {Button(IDOK, 5, 40, 40, 14, TextId(288))}));
    CDialog dlg(9809, nullptr);
    SetModalHook([](ModalRequest& r) -> std::optional<int> {
        CWnd* w = r.window;
        CRect wr;
        w->GetWindowRect(&wr);
        // The close box: where the caption hit-tests as HTCLOSE.
        QPoint box(-1, -1);
        // The scan runs leftwards from the right edge, 14 pixels below the top, and stops at the
        // first hit, which is the box's right border. Going 4 pixels further left puts the click
        // inside the box. With no hit x stays -1 and the check below fails.
        for (int x = wr.right - 1; x > wr.left && box.x() < 0; --x)
            if (w->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(x, wr.top + 14)) == HTCLOSE)
                box = QPoint(x - 4, wr.top + 14);
        EXPECT_GE(box.x(), 0);
        QWidget* q = w->GetQWidget();
        // The event needs the position twice, relative to the widget and on the screen. It is sent
        // straight to the widget, so neither the real cursor nor the window's focus plays a part.
        QMouseEvent press(QEvent::MouseButtonPress, q->mapFromGlobal(QPointF(box)), QPointF(box),
                          Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(q, &press);
        QMouseEvent release(QEvent::MouseButtonRelease, q->mapFromGlobal(QPointF(box)),
                            QPointF(box), Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(q, &release);
        ProcessPendingMessages(); // the posted close ends it; otherwise end it without waiting
        // A dialog still visible means the click did nothing; -99 then ends DoModal at once with a
        // value that cannot pass for IDCANCEL. With the dialog closed, the empty result leaves the
        // answer to what the close itself produced.
        return w->IsWindowVisible() ? std::optional<int>(-99) : std::nullopt;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);
}

// ---- keys ---------------------------------------------------------------------------------

class CKeyLog : public CWnd {
public:
    // Only the message numbers are kept, in order of arrival, since the test is about the sequence
    // and not about the key values.
    std::vector<UINT> messages;
    void OnKeyDown(UINT, UINT, UINT) { messages.push_back(WM_KEYDOWN); }
    void OnChar(UINT, UINT, UINT) { messages.push_back(WM_CHAR); }
    void OnKeyUp(UINT, UINT, UINT) { messages.push_back(WM_KEYUP); }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CKeyLog, CWnd)
ON_WM_KEYDOWN()
ON_WM_CHAR()
ON_WM_KEYUP()
END_MESSAGE_MAP()

// An edit that keeps the letter x out and lets everything else in.
class CNoX : public CEdit {
public:
    void OnChar(UINT ch, UINT rep, UINT flags) {
        // The letter is kept out simply by not calling the base, because the edit inserts the
        // character in its own OnChar.
        if (ch != 'x')
            CEdit::OnChar(ch, rep, flags);
    }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CNoX, CEdit)
ON_WM_CHAR()
END_MESSAGE_MAP()

void Type(CWnd* w, Qt::Key key, const QString& text) {
    // The text matters as much as the key: a press with text also yields WM_CHAR, and one without,
    // such as the left arrow, yields only key down and key up.
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w->GetQWidget(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier, text);
    QCoreApplication::sendEvent(w->GetQWidget(), &release);
}

TEST_F(Kit, KeysArriveAsKeyDownCharKeyUpAndASwallowedCharNeverReachesTheEdit) {
    CKeyLog w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "k", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    Type(&w, Qt::Key_A, "a");
    Type(&w, Qt::Key_Left, "");
    EXPECT_EQ(w.messages, (std::vector<UINT>{WM_KEYDOWN, WM_CHAR, WM_KEYUP, WM_KEYDOWN, WM_KEYUP}));

    CWnd parent;
    ASSERT_TRUE(parent.CreateEx(0, nullptr, "p", WS_POPUP, CRect(0, 0, 200, 80), nullptr, 0));
    CNoX edit;
    ASSERT_TRUE(
        edit.CreateEx(0, "Edit", "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 150, 20), &parent, 3));
    // The key code is counted from A, so 'b' gives Key_A + 1 and 'x' gives Key_A + 23. This works
    // for lower-case letters only.
    for (const char* ch : {"a", "x", "b", "x"})
        Type(&edit, static_cast<Qt::Key>(Qt::Key_A + (ch[0] - 'a')), ch);
    EXPECT_EQ(edit.GetWindowTextString(), "ab");
    Type(&edit, Qt::Key_Backspace, "\b");
    EXPECT_EQ(edit.GetWindowTextString(), "a");
}

// ---- data exchange -------------------------------------------------------------------------

class CExchangeDlg : public CDialog {
public:
    // The fixture holds this dialog as a member, so it is constructed before SetUp registers
    // template 9810. That works because the template is needed only when Create is called.
    CExchangeDlg() : CDialog(9810, nullptr) {}
    int radio = 0;
    int number = 0;
    BYTE byteValue = 0;
    short shortValue = 0;
    WORD wordValue = 0;
    CString name;
    // The same list serves both directions: UpdateData(TRUE) reads the controls into the members
    // and UpdateData(FALSE) writes them back. The order counts, since a failure ends the exchange
    // there, and the length check must come after the line that transfers its text.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Radio(dx, 20, radio);
        DDX_Text(dx, 30, number);
        DDX_Text(dx, 31, byteValue);
        DDX_Text(dx, 32, shortValue);
        DDX_Text(dx, 33, wordValue);
        DDX_Text(dx, 34, name);
        DDV_MaxChars(dx, name, 4);
    }
};

class Exchange : public Kit {
protected:
    void SetUp() override {
        Kit::SetUp();
        using namespace tpl;
        // WS_GROUP starts a group that runs until the next control with that style. Radios 20 to
        // 22 are therefore one group with indexes 0 to 2, and 23 opens another.
        platform::ui::RegisterDialogTemplate(Dialog(
            9810, 200, 120, WS_POPUP,
            {Radio(20, 5, 5, 50, 10, WS_GROUP, "first"), Radio(21, 5, 15, 50, 10, "second"),
             Radio(22, 5, 25, 50, 10, "third"), Radio(23, 5, 35, 50, 10, WS_GROUP, "other group"),
             Edit(30, 80, 5, 50, 12), Edit(31, 80, 20, 50, 12), Edit(32, 80, 35, 50, 12),
             Edit(33, 80, 50, 50, 12), Edit(34, 80, 65, 50, 12)}));
        // A refused value raises a message box, which would otherwise wait for a user. The hook
        // records its text and answers OK. It captures the fixture, and the inherited TearDown
        // removes it before the fixture's members are destroyed.
        SetModalHook([this](ModalRequest& r) -> std::optional<int> {
            if (r.kind == ModalRequest::Kind::MessageBox) {
                boxes.push_back(r.text);
                return IDOK;
            }
            return std::nullopt;
        });
        // Create makes the dialog without a modal loop, so the tests can set controls and call
        // UpdateData directly. If it fails here, the test body is not run.
        ASSERT_TRUE(dlg.Create(9810, nullptr));
    }
    void Fill(const char* number, const char* byteText, const char* shortText, const char* word,
              const char* name) {
        dlg.SetDlgItemText(30, number);
        dlg.SetDlgItemText(31, byteText);
        dlg.SetDlgItemText(32, shortText);
        dlg.SetDlgItemText(33, word);
        dlg.SetDlgItemText(34, name);
    }
    CExchangeDlg dlg;
    std::vector<CString> boxes;
};

TEST_F(Exchange, RadioGroupIndexBothWays) {
    // UpdateData(TRUE) runs the whole exchange, so the edits need acceptable values even though
    // this test looks only at the radios.
    Fill("1", "1", "1", "1", "ab");
    // 0 matches none of the three ids, so that round leaves the group unchecked and expects -1.
    for (auto [checked, expected] : {std::pair{20, 0}, std::pair{22, 2}, std::pair{0, -1}}) {
        for (int id : {20, 21, 22})
            dlg.CheckDlgButton(id, id == checked);
        dlg.CheckDlgButton(23, 1); // another group: not counted
        ASSERT_TRUE(dlg.UpdateData(TRUE));
        EXPECT_EQ(dlg.radio, expected);
    }
    // Writing 1 must check 21 and clear its neighbours, and writing -1 must clear all three.
    // Button 23 keeps the check it got in the loop above, as the exchange leaves the other group
    // alone.
    for (int value : {1, -1}) {
        dlg.radio = value;
        dlg.UpdateData(FALSE);
        for (int i = 0; i < 3; ++i)
            EXPECT_EQ(dlg.IsDlgButtonChecked(20 + i), static_cast<UINT>(i == value)) << value;
        EXPECT_EQ(dlg.IsDlgButtonChecked(23), 1u);
    }
}

TEST_F(Exchange, NumbersAndLengthsAreCheckedAndAFailureStopsTheExchange) {
    struct Case {
        const char* number;
        const char* byteText;
        const char* shortText;
        const char* word;
        const char* name;
        bool ok;
    };
    // The first row sits on the limits: 255 for a BYTE, -32768 for a short, 65535 for a WORD and
    // four characters for the name. Every other row has a single bad field, mostly one step
    // beyond: 256, 32768, -1, five characters, or a number with a letter behind it.
    const std::vector<Case> cases = {
        {"12", "255", "-32768", "65535", "abcd", true},
        {"12a", "1", "1", "1", "a", false},
        {"1", "256", "1", "1", "a", false},
        {"1", "1", "32768", "1", "a", false},
        {"1", "1", "1", "-1", "a", false},
        {"1", "1", "1", "1", "abcde", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.number) + "," + c.byteText + "," + c.shortText + "," + c.word +
                     "," + c.name);
        Fill(c.number, c.byteText, c.shortText, c.word, c.name);
        // The list grows with every box, so it is emptied to count this row's alone. A failing row
        // must give exactly one.
        boxes.clear();
        EXPECT_EQ(dlg.UpdateData(TRUE), c.ok ? TRUE : FALSE);
        EXPECT_EQ(boxes.size(), c.ok ? 0u : 1u);
    }
    // The last row left a name that is too long in the dialog, so good values go in again before
    // the members are compared.
    Fill("12", "255", "-32768", "65535", "abcd");
    ASSERT_TRUE(dlg.UpdateData(TRUE));
    EXPECT_EQ(dlg.number, 12);
    EXPECT_EQ(dlg.byteValue, 255);
    EXPECT_EQ(dlg.shortValue, -32768);
    EXPECT_EQ(dlg.wordValue, 65535);
    // Loading limits the edit of the checked text to the maximum.
    dlg.UpdateData(FALSE);
    EXPECT_EQ(static_cast<CEdit*>(dlg.GetDlgItem(34))->GetLimitText(), 4u);
}

// The README's worked example: built from its template, texts from the language table,
// the exchange's length check keeping the dialog open.
TEST_F(Kit, TheReadmeExampleRunsAsWritten) {
    CAreaNameDlg dlg(nullptr);
    std::vector<CString> boxes;
    CString label, check;
    // This hook is entered again while it is still running: the first OK below raises a message
    // box from inside SendMessage, and that inner call takes the branch that records the text and
    // returns.
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.kind == ModalRequest::Kind::MessageBox) {
            boxes.push_back(r.text);
            return IDOK;
        }
        r.window->GetDlgItemText(IDC_AREA_LABEL, label);
        r.window->GetDlgItemText(IDC_AREA_ALL, check);
        r.window->SetDlgItemText(IDC_AREA_NAME, CString(33, 'a'));
        // SendMessage returns only after the OK handler has finished, so the dialog's state can be
        // checked on the next line.
        r.window->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        EXPECT_TRUE(r.window->IsWindowVisible()); // 33 characters: refused
        r.window->SetDlgItemText(IDC_AREA_NAME, "Hall");
        r.window->CheckDlgButton(IDC_AREA_ALL, 1);
        r.window->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The second OK has already ended the dialog, so no result is forced here and DoModal
        // returns the one the dialog set.
        return std::nullopt;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(label, CLangTable::Instance()->GetText(786));
    EXPECT_EQ(check, CLangTable::Instance()->GetText(381));
    // One box in all: the long name raised it, and the second OK passed without another.
    EXPECT_EQ(boxes.size(), 1u);
    EXPECT_EQ(dlg.m_name, "Hall");
    EXPECT_EQ(dlg.m_all, 1);
}

} // namespace
