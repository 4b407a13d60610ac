// The lock screen over a stand-in main window (run modally, as the program runs
// its main window): only the current user's password ends it; meanwhile no
// other window takes input while timers and posts from other threads go on.
#include "IdentityUiFixture.h"
#include "orvo/devices/CLockDlg.h"
#include "os/Clock.h"
#include "platform/ui/DialogBuilders.h"

#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QTest>
#include <QWindow>

#include <thread>

using namespace identity_tests;
using platform::ui::ProcessPendingMessages;

namespace {

constexpr int IDC_MAIN_BUTTON = 100, IDC_MAIN_EDIT = 101;
constexpr UINT WM_MAIN_POSTED = WM_USER + 1;

const platform::ui::DialogTemplate kMain = platform::ui::templates::Dialog(
    9931, 300, 200, WS_POPUP,
    {platform::ui::templates::Button(IDC_MAIN_BUTTON, 10, 10, 60, 14, "Live"),
     platform::ui::templates::Edit(IDC_MAIN_EDIT, 10, 30, 100, 14)});
const platform::ui::DialogRegistrar kMainReg(kMain);

// What the lock must hold: a window with a button, a text box, a timer and posted messages.
class CStandInMain : public CDialog {
public:
    explicit CStandInMain(UINT id = 9931) : CDialog(id, nullptr) {}
    int clicks = 0, ticks = 0, posts = 0, cancels = 0;
    void OnButton() { ++clicks; }
    void OnTimer(UINT_PTR) { ++ticks; }
    LRESULT OnPosted(WPARAM, LPARAM) {
        ++posts;
        return 0;
    }
    void OnCancel() override { ++cancels; }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CStandInMain, CDialog)
ON_BN_CLICKED(IDC_MAIN_BUTTON, &CStandInMain::OnButton)
ON_WM_TIMER()
ON_MESSAGE(WM_MAIN_POSTED, &CStandInMain::OnPosted)
END_MESSAGE_MAP()

QWidget* Widget(CWnd& dlg, int id) {
    return dlg.GetDlgItem(id)->GetQWidget();
}

std::string Text(CWnd& dlg, int id) {
    CString text;
    dlg.GetDlgItemText(id, text);
    return text;
}

class LockDlgTest : public IdentityUiTest {
protected:
    void SetUp() override {
        IdentityUiTest::SetUp();
        AddAccount("bob", "pw", 4, NEW_USER_RIGHTS);
        AddAccount("carol", "c", 1, ALL_USER_RIGHTS);
        CurrentUser::Instance()->SetCredentials("bob", "pw");
        ASSERT_TRUE(CurrentUser::Instance()->CheckLogin());
    }
    void TearDown() override {
        platform::os::TestClock::Reset();
        IdentityUiTest::TearDown();
    }

    /** Runs the main window modally and script inside it. */
    void RunMain(CStandInMain& main, const std::function<void(CStandInMain&)>& script) {
        onDialog = [&](CWnd* w) -> std::optional<int> {
            if (w != &main)
                return std::nullopt;
            script(main);
            return IDOK;
        };
        main.DoModal();
    }
    /** Runs a lock modally (inside the main window's script) and script inside it. */
    intptr_t RunLock(CLockDlg& lock, const std::function<void(CLockDlg&)>& script) {
        auto outer = onDialog;
        onDialog = [&, outer](CWnd* w) -> std::optional<int> {
            if (w != &lock)
                return outer ? outer(w) : std::nullopt;
            script(lock);
            // A lock still up here ends the test's loop only through the right password.
            EXPECT_FALSE(lock.IsWindowVisible()) << "the lock is still up";
            return lock.IsWindowVisible() ? std::optional<int>(IDCANCEL) : std::nullopt;
        };
        const intptr_t result = lock.DoModal();
        onDialog = outer;
        return result;
    }
    static void Unlock(CLockDlg& lock, const std::string& password) {
        lock.SetDlgItemText(IDC_LOCK_PASSWORD, password);
        lock.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
    }
    static CurrentUserRecord Record() {
        CurrentUserRecord record;
        CurrentUser::Instance()->GetRecord(&record);
        return record;
    }
};

// Esc, the cancel command, the system close (Alt+F4, the window manager) and a wrong
// password of any length leave the lock up; after a wrong one the focus is back in the
// password box and nothing changed. Only the current user's password ends it.
TEST_F(LockDlgTest, OnlyTheCurrentUsersPasswordEndsTheLock) {
    CStandInMain main;
    RunMain(main, [&](CStandInMain&) {
        CLockDlg lock;
        const intptr_t result = RunLock(lock, [&](CLockDlg& l) {
            auto* users = dynamic_cast<CComboBox*>(l.GetDlgItem(IDC_LOCK_USER));
            ASSERT_NE(users, nullptr);
            ASSERT_EQ(users->GetCount(), 1);
            EXPECT_EQ(users->GetCurSel(), 0);
            CString name;
            users->GetLBText(0, name);
            EXPECT_EQ(name, "bob");
            EXPECT_EQ(dynamic_cast<CEdit*>(l.GetDlgItem(IDC_LOCK_PASSWORD))->GetLimitText(), 0u);

            QWidget* box = Widget(l, IDC_LOCK_PASSWORD);
            const std::vector<std::pair<const char*, std::function<void()>>> refused = {
                {"Esc", [&] { QTest::keyClick(box, Qt::Key_Escape); }},
                {"Alt+F4", [&] { QTest::keyClick(box, Qt::Key_F4, Qt::AltModifier); }},
                {"IDCANCEL", [&] { l.SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED)); }},
                {"SC_CLOSE", [&] { l.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0); }},
                {"WM_CLOSE", [&] { l.SendMessage(WM_CLOSE); }}};
            for (const auto& [what, action] : refused) {
                SCOPED_TRACE(what);
                action();
                ProcessPendingMessages();
                EXPECT_TRUE(l.IsWindowVisible());
            }
            for (const std::string& wrong :
                 {std::string("wrong"), std::string("c"), std::string(100, 'x'), std::string()}) {
                SCOPED_TRACE(wrong.size());
                boxes.clear();
                l.GetDlgItem(IDOK)->SetFocus();
                Unlock(l, wrong);
                ASSERT_EQ(boxes.size(), 1u);
                EXPECT_EQ(boxes[0].text, "Username or password wrong!");
                EXPECT_TRUE(l.IsWindowVisible());
                EXPECT_EQ(CWnd::GetFocus(), l.GetDlgItem(IDC_LOCK_PASSWORD));
                EXPECT_EQ(Record().User_Right, NEW_USER_RIGHTS);
                EXPECT_EQ(LoginCount("bob"), 5u);
            }
            boxes.clear();
            l.SetDlgItemText(IDC_LOCK_PASSWORD, "pw"); // Enter is OK
            QTest::keyClick(box, Qt::Key_Return);
            EXPECT_TRUE(boxes.empty());
        });
        EXPECT_EQ(result, IDOK);
    });
    EXPECT_EQ(main.cancels, 0);
    EXPECT_STREQ(Record().userName, "bob");
    EXPECT_EQ(LoginCount("bob"), 6u);
    EXPECT_TRUE(LogRows().empty()); // locking and unlocking write no row
}

// While the lock is up the main window, a pop-up that was open before and one that opens
// meanwhile refuse clicks and keys, even those that reach a widget without the window
// system; timers and posts from other threads still arrive. The lock itself, its list and
// the boxes it opens take input. Afterwards everything takes input again; two unlocks
// count two logins.
TEST_F(LockDlgTest, NoOtherWindowTakesInputWhileTimersAndPostsGoOn) {
    CStandInMain main;
    RunMain(main, [&](CStandInMain& m) {
        m.SetTimer(1, 1000);
        CStandInMain tipBefore;
        ASSERT_TRUE(tipBefore.Create(9931, nullptr));
        tipBefore.ShowWindow(SW_SHOWNA);
        for (int round = 0; round < 2; ++round) {
            SCOPED_TRACE(round);
            CLockDlg lock;
            CStandInMain tipDuring;
            const intptr_t result = RunLock(lock, [&](CLockDlg& l) {
                ASSERT_TRUE(tipDuring.Create(9931, nullptr));
                tipDuring.ShowWindow(SW_SHOWNA);
                const platform::ui::ApplicationModalScope* scope = l.InputScope();
                ASSERT_NE(scope, nullptr);
                for (CStandInMain* w : {&m, &tipBefore, &tipDuring}) {
                    QTest::mouseClick(Widget(*w, IDC_MAIN_BUTTON), Qt::LeftButton);
                    QTest::keyClicks(Widget(*w, IDC_MAIN_EDIT), "typed");
                    QTest::keyClick(Widget(*w, IDC_MAIN_EDIT), Qt::Key_Escape);
                    QTest::keyClick(Widget(*w, IDC_MAIN_EDIT), Qt::Key_F4, Qt::AltModifier);
                    ProcessPendingMessages();
                    EXPECT_EQ(w->clicks, 0);
                    EXPECT_EQ(w->cancels, 0);
                    EXPECT_EQ(Text(*w, IDC_MAIN_EDIT), "");
                    EXPECT_TRUE(scope->RefusesInputTo(w));
                }
                EXPECT_FALSE(scope->RefusesInputTo(&l));
                EXPECT_FALSE(scope->RefusesInputTo(l.GetDlgItem(IDC_LOCK_PASSWORD)));
                auto* list = qobject_cast<QComboBox*>(Widget(l, IDC_LOCK_USER));
                list->showPopup();
                ASSERT_NE(QApplication::activePopupWidget(), nullptr);
                EXPECT_FALSE(scope->RefusesInputTo(QApplication::activePopupWidget()));
                list->hidePopup();
                QTest::keyClicks(Widget(l, IDC_LOCK_PASSWORD), "p");
                EXPECT_EQ(Text(l, IDC_LOCK_PASSWORD), "p");

                // The main window's timer and another thread's posts go on.
                const int ticks = m.ticks;
                platform::os::TestClock::Advance(1001);
                ProcessPendingMessages();
                EXPECT_EQ(m.ticks, ticks + 1);
                const HWND h = m.m_hWnd;
                std::thread poster([h] { ::PostMessage(h, WM_MAIN_POSTED, 0, 0); });
                poster.join();
                ProcessPendingMessages();
                EXPECT_EQ(m.posts, round + 1);

                // The lock stays above the main window, its own box above it, and the box is
                // answerable while the lock is up.
                EXPECT_EQ(l.GetQWidget()->windowHandle()->transientParent(),
                          m.GetQWidget()->windowHandle());
                onBox = [&](CWarringDlg* box) {
                    EXPECT_FALSE(scope->RefusesInputTo(box));
                    EXPECT_EQ(box->GetQWidget()->windowHandle()->transientParent(),
                              l.GetQWidget()->windowHandle());
                };
                Unlock(l, "wrong");
                onBox = {};
                EXPECT_EQ(boxes.size(), size_t(round + 1));
                Unlock(l, "pw");
            });
            EXPECT_EQ(result, IDOK);
            EXPECT_EQ(lock.InputScope(), nullptr);
        }
        QTest::mouseClick(Widget(m, IDC_MAIN_BUTTON), Qt::LeftButton);
        QTest::mouseClick(Widget(tipBefore, IDC_MAIN_BUTTON), Qt::LeftButton);
        EXPECT_EQ(m.clicks, 1);
        EXPECT_EQ(tipBefore.clicks, 1);
        m.KillTimer(1);
    });
    EXPECT_EQ(LoginCount("bob"), 7u); // 5 at the lock, and two unlocks
}

// The band 400 x 26 pixels at the window's top left is its title bar; the rest is not.
TEST_F(LockDlgTest, TopLeftBandIsTheTitleBar) {
    CLockDlg lock;
    RunLock(lock, [&](CLockDlg& l) {
        CRect r;
        l.GetWindowRect(&r);
        struct Case {
            int dx, dy;
            bool caption;
        };
        for (const Case& c : {Case{0, 0, true}, Case{399, 25, true}, Case{400, 25, false},
                              Case{399, 26, false}, Case{200, 100, false}}) {
            SCOPED_TRACE(std::to_string(c.dx) + "," + std::to_string(c.dy));
            const LRESULT hit =
                l.SendMessage(WM_NCHITTEST, 0, MAKELPARAM(r.left + c.dx, r.top + c.dy));
            EXPECT_EQ(hit == HTCAPTION, c.caption);
        }
        Unlock(l, "pw");
    });
}

} // namespace
