/*
 * Checks how the dialog layer moves data and messages: edit fields into members with a range
 * check, messages sent from another thread, and message boxes and shell requests passed to
 * replaceable hooks. The range test nests one modal window in another, so its hook runs for both
 * and tells them apart by address. The thread test needs the main thread to keep handling messages
 * while the worker waits.
 */
#include <gtest/gtest.h>

#include <atomic>
#include <thread>

#include "UiTestSupport.h"
#include "common/TempDir.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/UiHelpers.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Shell.h"

using namespace platform::ui;

namespace {

class CRangeDlg : public CDialog {
public:
    CRangeDlg() : CDialog(9201, nullptr) {}
    int m_value = 5;
    // Runs in both directions, filling the edit when the dialog opens and reading it on OK. The
    // range check has to follow the transfer of the same member, so that it sees the new value.
    void DoDataExchange(CDataExchange* dx) override {
        DDX_Text(dx, 10, m_value);
        DDV_IntRange(dx, m_value, 1, 64);
    }
};

class Exchange : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        CLangTable::Instance()->Load(1033);
        // The edit's id 10 has to match the one in DoDataExchange, and the template's id the one
        // the dialog's constructor passes.
        RegisterDialogTemplate(
            DialogTemplate{9201,
                           100,
                           40,
                           WS_POPUP | WS_CAPTION,
                           0,
                           "",
                           "MS Shell Dlg",
                           8,
                           {{10, wc::kEdit, 5, 5, 50, 12, 0, 0, "", -1},
                            {IDOK, wc::kButton, 5, 20, 40, 14, BS_DEFPUSHBUTTON, 0, "OK", -1}}});
    }
    void TearDown() override { SetModalHook({}); }
};

TEST_F(Exchange, RangeCheckWarnsAndKeepsTheDialogOpen) {
    CRangeDlg dlg;
    std::vector<CString> warnings;
    int okPresses = 0;
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        // Called a second time from inside the first call: the failing OK opens the warning box
        // while the SendMessage below is still running.
        if (r.window != &dlg) { // the warning box
            CString t;
            r.window->GetDlgItemText(IDC_WARRING_TEXT, t);
            warnings.push_back(t);
            return IDOK;
        }
        EXPECT_EQ(dlg.GetDlgItemInt(10), 5u); // loaded into the edit
        // One above the upper limit, so the exchange has to fail.
        dlg.SetDlgItemText(10, "65");
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        ++okPresses;
        EXPECT_TRUE(dlg.IsWindowVisible()); // the exchange failed: still open
        // The limits are inclusive, so 64 is accepted.
        dlg.SetDlgItemText(10, "64");
        dlg.SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
        // The second OK has already ended the dialog, and its own IDOK is the result.
        return std::nullopt;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
    EXPECT_EQ(dlg.m_value, 64);
    ASSERT_EQ(warnings.size(), 1u);
    EXPECT_EQ(warnings[0], FormatIntRangeText(CLangTable::Instance()->GetText(733), 1, 64));
    EXPECT_NE(warnings[0].find("1"), std::string::npos);
}

class CAdder : public CWnd {
public:
    LRESULT OnAdd(WPARAM w, LPARAM l) { return static_cast<LRESULT>(w) + l; }
    DECLARE_MESSAGE_MAP()
};
BEGIN_MESSAGE_MAP(CAdder, CWnd)
ON_MESSAGE(WM_USER + 3, &CAdder::OnAdd)
END_MESSAGE_MAP()

TEST_F(Exchange, SendFromAWorkerWaitsForTheGuiThread) {
    CAdder w;
    ASSERT_TRUE(w.CreateEx(0, nullptr, "a", WS_POPUP, CRect(0, 0, 10, 10), nullptr, 0));
    std::atomic<LRESULT> result{0};
    std::atomic<bool> done{false};
    HWND h = w.m_hWnd;
    std::thread t([&] {
        // Blocks the worker until the window's own thread has run the handler and returned its
        // result.
        result = SendMessage(h, WM_USER + 3, 40, 2);
        done = true;
    });
    // Joining straight away would deadlock, since the worker waits for this thread to handle its
    // message.
    while (!done)
        ProcessPendingMessages();
    t.join();
    EXPECT_EQ(result.load(), 42);
}

TEST_F(Exchange, ShellHelpersAreReplaceableAndDiskSpaceIsReal) {
    testing_support::TempDir dir;
    uint64_t freeBytes = 0, total = 0;
    EXPECT_TRUE(GetDiskFreeSpace(dir.path().string(), &freeBytes, &total));
    EXPECT_GT(total, 0u);
    EXPECT_LE(freeBytes, total);
    // The path has to exist; a folder that does not gives failure instead of figures for its
    // parent.
    EXPECT_FALSE(GetDiskFreeSpace((dir.path() / "missing").string(), &freeBytes, &total));
    std::vector<std::string> opened;
    ShellHooks hooks;
    hooks.open = [&](const std::string& p) {
        opened.push_back(p);
        return true;
    };
    hooks.pickFolder = [](const std::string&,
                          const std::string& start) -> std::optional<std::string> {
        return start + "/picked";
    };
    // The previous hooks are returned and put back later, both for other tests and for the last
    // two checks, which need the real opener.
    ShellHooks old = SetShellHooks(hooks);
    EXPECT_TRUE(ShellShowInFolder("/data/pictures/snap.bmp"));
    // The folder part is opened, up to and including its last slash, without the file name.
    EXPECT_EQ(opened, (std::vector<std::string>{"/data/pictures/"}));
    EXPECT_EQ(PickFolder("t", "/x"), std::optional<std::string>("/x/picked"));
    SetShellHooks(old);
    // The real opener never lets a path become an option of the program it starts.
    EXPECT_FALSE(ShellOpen("--help"));
    EXPECT_FALSE(ShellOpen(""));
}

TEST_F(Exchange, FrameworkMessageBoxGoesThroughTheHook) {
    SetModalHook([](ModalRequest& r) -> std::optional<int> {
        // A framework message box reaches the hook as a request with its text, so the kind is
        // checked before the text is used.
        EXPECT_EQ(r.kind, ModalRequest::Kind::MessageBox);
        EXPECT_EQ(r.text, "No right");
        return IDOK;
    });
    EXPECT_EQ(AfxMessageBox("No right"), IDOK);
}

} // namespace
