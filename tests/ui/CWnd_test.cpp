/*
 * Tests the window core: sent and posted messages, timers, command routing, window properties,
 * modal dialogs and the end of a window's life. CRecorder writes down what its message map
 * receives, and the tests compare that record with what they sent. Posts and timers are delivered
 * by ProcessPendingMessages or by a modal loop, so their checks come after one of these has run.
 * Time is moved by hand through a test clock, and modal dialogs are steered through a hook that is
 * given the dialog's window.
 */
#include <gtest/gtest.h>

#include <thread>
#include <vector>

#include "UiTestSupport.h"
#include "os/Clock.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ModalHook.h"

using namespace platform::ui;

namespace {

class CRecorder : public CWnd {
public:
    std::vector<std::pair<UINT, WPARAM>> log;
    std::vector<UINT> commands;
    LRESULT OnTest(WPARAM w, LPARAM) {
        log.emplace_back(WM_USER + 1, w);
        // Gives SendMessage a result to check: it shows that the handler's own value comes back to
        // the sender.
        return static_cast<LRESULT>(w * 2);
    }
    void OnTimer(UINT_PTR id) { log.emplace_back(WM_TIMER, id); }
    void OnCmd7() { commands.push_back(7); }
    void OnRange(UINT id) { commands.push_back(id); }
    DECLARE_MESSAGE_MAP()
};

BEGIN_MESSAGE_MAP(CRecorder, CWnd)
ON_MESSAGE(WM_USER + 1, &CRecorder::OnTest)
ON_WM_TIMER()
ON_COMMAND(7, &CRecorder::OnCmd7)
ON_COMMAND_RANGE(100, 110, &CRecorder::OnRange)
END_MESSAGE_MAP()

class UiCore : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(w.CreateEx(0, nullptr, "rec", WS_POPUP, CRect(0, 0, 100, 80), nullptr, 0));
    }
    // A hook may capture a test's locals by reference, so it must not outlive the test.
    void TearDown() override { SetModalHook({}); }
    CRecorder w;
};

TEST_F(UiCore, SendIsSynchronousAndPostsKeepTheirOrder) {
    EXPECT_EQ(w.SendMessage(WM_USER + 1, 21), 42);
    ASSERT_EQ(w.log.size(), 1u);
    for (WPARAM i = 0; i < 5; ++i)
        EXPECT_TRUE(w.PostMessage(WM_USER + 1, i));
    w.SendMessage(WM_USER + 1, 99); // a send overtakes the queued posts
    EXPECT_EQ(w.log.back().second, 99u);
    ProcessPendingMessages();
    ASSERT_EQ(w.log.size(), 7u);
    // The log now reads 21, 99, 0, 1, 2, 3, 4. Both sends come before the posts, which is why the
    // index starts at 2.
    for (WPARAM i = 0; i < 5; ++i)
        EXPECT_EQ(w.log[2 + i].second, i);
}

TEST_F(UiCore, PostToDestroyedWindowIsDroppedAndStaleHandleRefused) {
    CRecorder other;
    ASSERT_TRUE(other.CreateEx(0, nullptr, "o", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    // Copied while the window lives, to try the stale handle after DestroyWindow.
    HWND h = other.m_hWnd;
    EXPECT_TRUE(other.PostMessage(WM_USER + 1, 1));
    other.DestroyWindow();
    ProcessPendingMessages();
    EXPECT_TRUE(other.log.empty());
    EXPECT_FALSE(PostMessage(h, WM_USER + 1, 1, 0));
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
}

TEST_F(UiCore, WorkerThreadPostsArriveInOrder) {
    // The worker gets only the handle, by value, and does not touch the CWnd object.
    HWND h = w.m_hWnd;
    std::thread t([h] {
        for (WPARAM i = 0; i < 100; ++i)
            PostMessage(h, WM_USER + 1, i, 0);
    });
    // Joined first, so that all 100 posts are queued before they are delivered.
    t.join();
    ProcessPendingMessages();
    ASSERT_EQ(w.log.size(), 100u);
    for (WPARAM i = 0; i < 100; ++i)
        EXPECT_EQ(w.log[i].second, i);
}

TEST_F(UiCore, TimersFollowTheReplaceableClock) {
    w.SetTimer(5, 10000);
    ProcessPendingMessages();
    EXPECT_TRUE(w.log.empty());
    // One millisecond past the period of 10000.
    platform::os::TestClock::Advance(10001);
    ProcessPendingMessages();
    ASSERT_EQ(w.log.size(), 1u);
    EXPECT_EQ(w.log[0], std::make_pair(WM_TIMER, WPARAM{5}));
    // A large jump gives one WM_TIMER, not a burst.
    platform::os::TestClock::Advance(50000);
    ProcessPendingMessages();
    EXPECT_EQ(w.log.size(), 2u);
    w.KillTimer(5);
    // Two more periods pass, yet the killed timer adds nothing to the log.
    platform::os::TestClock::Advance(20000);
    ProcessPendingMessages();
    EXPECT_EQ(w.log.size(), 2u);
}

TEST_F(UiCore, CommandIdsAreCutTo16Bits) {
    // A control id of 65536 + 7 reaches the handler of 7.
    w.SendMessage(WM_COMMAND, MAKEWPARAM((65536 + 7) & 0xFFFF, 0), 0);
    w.SendMessage(WM_COMMAND, static_cast<WPARAM>(65536 + 7), 0); // high word = code 1: no match
    w.SendMessage(WM_COMMAND, MAKEWPARAM(105, 0), 0);
    // One past the end of the range 100 to 110, so it is not recorded.
    w.SendMessage(WM_COMMAND, MAKEWPARAM(111, 0), 0);
    EXPECT_EQ(w.commands, (std::vector<UINT>{7, 105}));
}

TEST_F(UiCore, CommandsDoNotBubbleToTheParent) {
    CRecorder child;
    ASSERT_TRUE(child.CreateEx(0, nullptr, "c", WS_CHILD | WS_VISIBLE, CRect(0, 0, 10, 10), &w, 3));
    CWnd grandchild;
    ASSERT_TRUE(grandchild.CreateEx(0, nullptr, "g", WS_CHILD, CRect(0, 0, 5, 5), &child, 7));
    // The grandchild has no handler for 7 while both windows above it do, so an entry in either
    // list would show bubbling.
    grandchild.SendMessage(WM_COMMAND, MAKEWPARAM(7, 0), 0);
    EXPECT_TRUE(w.commands.empty());
    EXPECT_TRUE(child.commands.empty());
    EXPECT_EQ(w.GetDlgItem(3), &child);
}

TEST_F(UiCore, PropertiesAndText) {
    int value = 3;
    EXPECT_TRUE(w.SetProp("Orvo", &value));
    EXPECT_EQ(w.GetProp("Orvo"), &value);
    EXPECT_EQ(w.RemoveProp("Orvo"), &value);
    EXPECT_EQ(w.GetProp("Orvo"), nullptr);
    w.SetWindowText("Hello");
    // Room for three characters and the closing zero; the returned length leaves the zero out.
    char buf[4];
    EXPECT_EQ(w.GetWindowText(buf, sizeof buf), 3);
    EXPECT_STREQ(buf, "Hel");
}

// A dialog whose template we define here: posts reach it inside its modal loop.
class CLoopDlg : public CDialog {
public:
    CLoopDlg() : CDialog(9001, nullptr) {}
    LRESULT OnPing(WPARAM w, LPARAM) {
        pings.push_back(static_cast<int>(w));
        // The third ping ends the modal loop, and DoModal then returns the 77.
        if (w == 3)
            EndDialog(77);
        return 0;
    }
    std::vector<int> pings;
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CLoopDlg, CDialog)
ON_MESSAGE(WM_USER + 9, &CLoopDlg::OnPing)
END_MESSAGE_MAP()

TEST_F(UiCore, PostsAreDeliveredInsideAModalLoop) {
    // Must be registered before DoModal, which needs a template under the number 9001 that
    // CLoopDlg passes to its base.
    RegisterDialogTemplate(
        DialogTemplate{9001,
                       100,
                       50,
                       WS_POPUP | WS_CAPTION | WS_SYSMENU,
                       0,
                       "Loop",
                       "MS Shell Dlg",
                       8,
                       {{IDOK, wc::kButton, 10, 30, 40, 14, BS_DEFPUSHBUTTON, 0, "OK", -1}}});
    CLoopDlg dlg;
    HWND target = nullptr;
    // Called when the dialog's window exists but its loop has not yet handled the posts. The join
    // makes sure all three are queued, and nullopt lets the loop go on, so that the third ping can
    // end it.
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        target = r.window->m_hWnd;
        // From a worker thread, while the dialog's loop runs.
        std::thread([target] {
            for (int i = 1; i <= 3; ++i)
                PostMessage(target, WM_USER + 9, static_cast<WPARAM>(i), 0);
        }).join();
        return std::nullopt;
    });
    EXPECT_EQ(dlg.DoModal(), 77);
    EXPECT_EQ(dlg.pings, (std::vector<int>{1, 2, 3}));
    EXPECT_EQ(CWnd::FromHandle(target), nullptr);
}

TEST_F(UiCore, EscapeAndEnterRules) {
    RegisterDialogTemplate(
        DialogTemplate{9002,
                       100,
                       50,
                       WS_POPUP | WS_CAPTION,
                       0,
                       "Keys",
                       "MS Shell Dlg",
                       8,
                       {{IDOK, wc::kButton, 10, 30, 40, 14, BS_DEFPUSHBUTTON, 0, "OK", -1},
                        {IDCANCEL, wc::kButton, 55, 30, 40, 14, 0, 0, "Cancel", -1}}});
    for (auto [key, expected] : {std::pair{VK_ESCAPE, IDCANCEL}, std::pair{VK_RETURN, IDOK}}) {
        CDialog dlg(9002, nullptr);
        // The form key = key makes a variable of its own, since a C++17 lambda cannot capture a
        // structured binding.
        SetModalHook([key = key](ModalRequest& r) -> std::optional<int> {
            MSG m{r.window->m_hWnd, WM_KEYDOWN, key, 0, {}};
            // The key goes straight to PreTranslateMessage and not through the queue; DoModal must
            // still return the id that it leads to.
            r.window->PreTranslateMessage(&m);
            return std::nullopt;
        });
        EXPECT_EQ(dlg.DoModal(), expected);
    }
}

// One unit is 1.5 pixels across and 1.625 down. The edges are rounded to the nearest pixel, halves
// upwards: 39 * 1.5 = 58.5 gives 59, and 81 * 1.625 = 131.625 gives 132.
TEST(DialogUnits, MessageBoxTemplateMapsWithFixedFactors) {
    // Template 441: 180 x 81 units; OK at 39, 59, 40 x 14.
    EXPECT_EQ(CDialog::MapDialogRect(CRect(0, 0, 180, 81)), CRect(0, 0, 270, 132));
    EXPECT_EQ(CDialog::MapDialogRect(CRect(39, 59, 79, 73)), CRect(59, 96, 119, 119));
    EXPECT_EQ(CDialog::MapDialogRect(CRect(0, 0, 242, 112)), CRect(0, 0, 363, 182));
}

} // namespace

namespace {

// A modeless window that deletes itself when destroyed, as MFC modeless dialogs do.
class CSelfDeleting : public CWnd {
public:
    // Static because the object is gone by the time the test reads the count.
    static int deleted;
    void PostNcDestroy() override {
        ++deleted;
        // Needs a window made with new, and nothing may touch the object afterwards.
        delete this;
    }
    // DestroyWindow leads to PostNcDestroy, which deletes this object before OnClose returns, so
    // no member may be used after the call.
    void OnClose() { DestroyWindow(); }
    DECLARE_MESSAGE_MAP()
};
int CSelfDeleting::deleted = 0;
BEGIN_MESSAGE_MAP(CSelfDeleting, CWnd)
ON_WM_CLOSE()
END_MESSAGE_MAP()

TEST(UiLifetime, WindowDeletedByItsOwnHandler) {
    testing_support::EnsureUiApp();
    auto* w = new CSelfDeleting;
    ASSERT_TRUE(w->CreateEx(0, nullptr, "self", WS_POPUP, CRect(0, 0, 50, 50), nullptr, 0));
    // Saved now, since w dangles once the close message has been handled.
    HWND h = w->m_hWnd;
    w->PostMessage(WM_CLOSE);
    ProcessPendingMessages(); // ASan reports any use of the deleted object
    EXPECT_EQ(CSelfDeleting::deleted, 1);
    EXPECT_EQ(CWnd::FromHandle(h), nullptr);
}

} // namespace
