/*
 * Runs the program's message, warning and wait dialogs and checks their layout, painting, closing
 * rules and texts, along with a few helpers for channel masks and files. Each modal test installs
 * a hook, which is called with the open dialog, inspects it or feeds it mouse and key input, and
 * then either returns a result or returns nullopt when the dialog has ended itself. Findings are
 * copied into locals of the test, since the window is gone once DoModal returns. The language
 * table is one shared instance, loaded before each test, and the modal hook is cleared after it.
 */
#include <gtest/gtest.h>

#include <QMouseEvent>
#include <QWidget>

#include <fstream>
#include <vector>

#include "UiTestSupport.h"
#include "common/TempDir.h"
#include "orvo/controls/CChannelCheck.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CMyFileEx.h"
#include "orvo/controls/CWaitDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/OrvoUi.h"
#include "orvo/controls/UiHelpers.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/ModalHook.h"

using namespace platform::ui;

namespace {

// Sends one mouse event at a screen position. The last argument is the set of buttons down after
// the event, as Qt defines it, so a release passes no button.
void Mouse(CWnd* wnd, QEvent::Type type, CPoint screen, Qt::MouseButtons held) {
    QWidget* w = wnd->GetQWidget();
    const QPoint g(screen.x, screen.y);
    const QPointF local = w->mapFromGlobal(g);
    // A move is caused by no button. Presses and releases here are for the left one.
    const Qt::MouseButton b = type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton;
    QMouseEvent ev(type, local, QPointF(g), b, held, Qt::NoModifier);
    QCoreApplication::sendEvent(w, &ev);
}

class Dialogs : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        // Many checks compare dialog texts with the table, so a failed load stops the test before
        // its body.
        ASSERT_TRUE(CLangTable::Instance()->Load(1033));
    }
    void TearDown() override { SetModalHook({}); }
};

TEST_F(Dialogs, TheProgramsTemplatesPassTheStartUpCheck) {
    std::string report;
    EXPECT_TRUE(CheckDialogTemplates(&report)) << report;
    for (UINT id : {440u, 441u, 478u})
        EXPECT_NE(FindDialogTemplate(id), nullptr) << id;
}

TEST_F(Dialogs, WarningStyleZeroCentresOkAndHidesCancel) {
    for (UINT style : {0u, 1u}) {
        CWarringDlg dlg("Prompt", "Save Successfully!", style, nullptr);
        QImage shot;
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            // The hook receives a CWnd pointer, and the cast relies on dlg being the only modal
            // window this test opens.
            auto* d = static_cast<CWarringDlg*>(r.window);
            CRect wr, ok;
            d->GetWindowRect(&wr);
            d->m_okButton.GetWindowRect(&ok);
            // The rectangle is turned into client coordinates in place, because the centring rule
            // below is stated from the client's left edge, though it uses the full window width.
            d->ScreenToClient(&ok);
            if (style == 0) {
                EXPECT_EQ(ok.left, (wr.Width() - ok.Width()) / 2);
                EXPECT_FALSE(d->m_cancelButton.IsWindowVisible());
            } else {
                EXPECT_TRUE(d->m_cancelButton.IsWindowVisible());
            }
            // Alt+F4 (the system close) does nothing: the window menu's Close is greyed.
            d->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            // A close that was merely posted would act only now, so messages are handled before
            // the window is checked.
            ProcessPendingMessages();
            EXPECT_TRUE(d->IsWindow());
            shot = d->GrabImage();
            return IDOK;
        });
        EXPECT_EQ(dlg.DoModal(), IDOK);
        ASSERT_FALSE(shot.isNull());
        // The client area is 270 x 132. The frame adds 6 to the width and 29 to the height, giving
        // 276 x 161.
        EXPECT_EQ(shot.size(), QSize(270 + 6, 132 + 29));
        // The client background is the flat grey.
        EXPECT_EQ(shot.pixel(20, 60) & 0xFFFFFF, 0xB4B4B4u);
    }
}

TEST_F(Dialogs, EscapeAndThePaintedCloseButtonCancel) {
    CWarringDlg dlg("Prompt", "x", 0, nullptr);
    SetModalHook([](ModalRequest& r) -> std::optional<int> {
        MSG m{r.window->m_hWnd, WM_KEYDOWN, VK_ESCAPE, 0, {}};
        // The key goes in at PreTranslateMessage, the step where a dialog handles Escape before
        // normal dispatch.
        r.window->PreTranslateMessage(&m);
        // With no answer from the hook, the IDCANCEL below can only come from the dialog's own
        // handling of Escape.
        return std::nullopt;
    });
    EXPECT_EQ(dlg.DoModal(), IDCANCEL);

    CMessageBoxDlg box("Prompt", "Are you sure you want to close it?", nullptr);
    SetModalHook([](ModalRequest& r) -> std::optional<int> {
        auto* d = static_cast<CMyDialog*>(r.window);
        // The close button is drawn by the dialog and is no child window, so the dialog is painted
        // first and the button's rectangle read afterwards. The other close button tests keep this
        // order.
        d->GrabImage();
        const CRect b = d->CloseButton().GetRect();
        const CPoint c = b.CenterPoint();
        Mouse(d, QEvent::MouseMove, c, Qt::NoButton);
        Mouse(d, QEvent::MouseButtonPress, c, Qt::LeftButton);
        Mouse(d, QEvent::MouseButtonRelease, c, Qt::NoButton);
        ProcessPendingMessages();
        // The posted WM_CLOSE has ended it; otherwise end it so that the test cannot hang.
        return d->IsWindowVisible() ? std::optional<int>(-99) : std::nullopt;
    });
    EXPECT_EQ(box.DoModal(), IDCANCEL);
}

// The close button's press, drag and release rules, as a table.
struct CloseCase {
    const char* name;
    // The steps run in order. The flag picks one of two fixed points, one on the button and one
    // off it.
    std::vector<std::pair<QEvent::Type, bool>> steps; // event, pointer over the button
    // Whether the dialog has to end with IDCANCEL after the last step.
    bool closes;
};

// The button closes the dialog only when both the press and the release happen on it. What the
// pointer does in between is free, as the last row shows by leaving and coming back.
TEST_F(Dialogs, CloseButtonPressDragReleaseTable) {
    const std::vector<CloseCase> cases = {
        {"click on button",
         {{QEvent::MouseMove, true},
          {QEvent::MouseButtonPress, true},
          {QEvent::MouseButtonRelease, true}},
         true},
        {"press, drag out, release",
         {{QEvent::MouseMove, true},
          {QEvent::MouseButtonPress, true},
          {QEvent::MouseMove, false},
          {QEvent::MouseButtonRelease, false}},
         false},
        {"press outside, release on button",
         {{QEvent::MouseMove, false},
          {QEvent::MouseButtonPress, false},
          {QEvent::MouseMove, true},
          {QEvent::MouseButtonRelease, true}},
         false},
        {"drag out and back in",
         {{QEvent::MouseMove, true},
          {QEvent::MouseButtonPress, true},
          {QEvent::MouseMove, false},
          {QEvent::MouseMove, true},
          {QEvent::MouseButtonRelease, true}},
         true},
    };
    for (const CloseCase& c : cases) {
        SCOPED_TRACE(c.name);
        CWarringDlg dlg("Prompt", "x", 1, nullptr);
        bool closedInside = false;
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            auto* d = static_cast<CMyDialog*>(r.window);
            d->GrabImage();
            const CRect b = d->CloseButton().GetRect();
            const CPoint on = b.CenterPoint();
            // The button's top is 4 rows below the window's, so this point lies 44 rows down and
            // well left of the button.
            const CPoint off(b.left - 60, b.top + 40); // in the client area
            bool held = false;
            for (auto [type, over] : c.steps) {
                // The flag changes before the event is sent, since the event reports the buttons
                // as they are afterwards: down on a press, up on a release.
                if (type == QEvent::MouseButtonPress)
                    held = true;
                if (type == QEvent::MouseButtonRelease)
                    held = false;
                Mouse(d, type, over ? on : off, held ? Qt::LeftButton : Qt::NoButton);
                // State 0 is the normal image and 1 the highlighted one. Negative states are left
                // out of the check.
                if (type == QEvent::MouseMove && !over && d->CloseButton().GetDrawnState() >= 0) {
                    EXPECT_EQ(d->CloseButton().GetDrawnState(), 0); // normal image once outside
                }
            }
            // The button closes by posting a message, so the result of a click is visible only
            // after the queue has been handled.
            ProcessPendingMessages();
            closedInside = !d->IsWindowVisible() || !d->IsWindow();
            // Capture goes on the first move after the release, outside the button.
            Mouse(d, QEvent::MouseMove, off, Qt::NoButton);
            EXPECT_NE(CWnd::GetCapture(), d);
            // A dialog that closed itself keeps its own result. One still open is ended with IDOK,
            // which the comparison below tells apart from IDCANCEL.
            return closedInside ? std::nullopt : std::optional<int>(IDOK); // never waits
        });
        const intptr_t r = dlg.DoModal();
        // Both directions are checked at once: for "press, drag out, release" the result is IDOK,
        // so both sides are false and the case passes.
        EXPECT_EQ(r == IDCANCEL, c.closes);
    }
}

TEST_F(Dialogs, WithoutCaptionCaptureTheButtonHighlightsButDoesNotClose) {
    CWarringDlg dlg("Prompt", "x", 1, nullptr);
    SetModalHook([](ModalRequest& r) -> std::optional<int> {
        auto* d = static_cast<CMyDialog*>(r.window);
        // Has to come before the first move, because with caption capture on that move would take
        // the capture.
        d->EnableCaptionCapture(FALSE);
        d->GrabImage();
        const CPoint on = d->CloseButton().GetRect().CenterPoint();
        Mouse(d, QEvent::MouseMove, on, Qt::NoButton);
        EXPECT_EQ(d->CloseButton().GetDrawnState(), 1);
        EXPECT_EQ(CWnd::GetCapture(), nullptr);
        Mouse(d, QEvent::MouseButtonPress, on, Qt::LeftButton);
        Mouse(d, QEvent::MouseButtonRelease, on, Qt::NoButton);
        ProcessPendingMessages();
        EXPECT_TRUE(d->IsWindowVisible()); // a caption click: nothing closes
        // Without capture the dialog gets no moves from outside its window, so the Leave event is
        // what has to clear the highlight.
        QEvent leave(QEvent::Leave);
        QCoreApplication::sendEvent(d->GetQWidget(), &leave);
        EXPECT_EQ(d->CloseButton().GetDrawnState(), 0); // the highlight goes with the pointer
        return IDOK;
    });
    EXPECT_EQ(dlg.DoModal(), IDOK);
}

TEST_F(Dialogs, CaptionFontFollowsLanguageAndLongTitleIsClipped) {
    // Shows a warning dialog in the given language and measures the white pixels of its caption.
    // The result is the number of rows they span, the rightmost white column and the image width.
    auto captionRows = [](uint16_t lang, const CString& title) {
        // Loaded before the dialog is built, so that the caption is drawn in the face of this
        // language.
        CLangTable::Instance()->Load(lang);
        CWarringDlg dlg(title, "t", 0, nullptr);
        QImage img;
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            img = r.window->GrabImage();
            return IDOK;
        });
        dlg.DoModal();
        // Rows and columns holding white caption text.
        int top = 1000, bottom = -1, right = -1;
        for (int y = 0; y < 30; ++y)
            for (int x = 0; x < img.width(); ++x)
                if ((img.pixel(x, y) & 0xFFFFFF) == 0xFFFFFF && !(x >= img.width() - 33)) {
                    top = std::min(top, y), bottom = std::max(bottom, y),
                    right = std::max(right, x);
                }
        return std::make_tuple(bottom - top + 1, right, img.width());
    };
    auto [hEn, rightEn, wEn] = captionRows(1033, "Warning Hg");
    auto [hCn, rightCn, wCn] = captionRows(2052, "Warning Hg");
    // With no white pixel at all the height comes out as -1 - 1000 + 1 = -1000, so this check also
    // proves that text was found.
    EXPECT_GT(hEn, 0);
    EXPECT_NE(hEn, hCn); // 16-pixel Arial against the 14-pixel Chinese face
    // Two hundred wide letters cannot fit in the caption, so the text is sure to reach the
    // clipping edge.
    auto [hLong, rightLong, wLong] = captionRows(1033, CString(200, 'W'));
    EXPECT_LT(rightLong, wLong - 30); // clipped 30 pixels before the right edge
    // The table keeps its language after the test, so the English one is put back.
    CLangTable::Instance()->Load(1033);
}

TEST_F(Dialogs, LineBreaksShowOnSeveralLines) {
    // Counts lines of text by scanning the rows of the text control. Each run of adjacent rows
    // with a dark pixel is one band, and a row without any ends it.
    auto textBands = [](const CString& text) {
        CWarringDlg dlg("Prompt", text, 0, nullptr);
        QImage img;
        CRect st;
        SetModalHook([&](ModalRequest& r) -> std::optional<int> {
            img = r.window->GrabImage();
            r.window->GetDlgItem(IDC_WARRING_TEXT)->GetWindowRect(&st);
            CRect w;
            r.window->GetWindowRect(&w);
            // Moves the control's rectangle from screen coordinates to coordinates within the
            // grabbed image, whose origin is the window's top left corner.
            st.OffsetRect(-w.left, -w.top);
            return IDOK;
        });
        dlg.DoModal();
        int bands = 0;
        bool inText = false;
        for (int y = st.top; y < st.bottom; ++y) {
            bool dark = false;
            for (int x = st.left; x < st.right && !dark; ++x)
                dark = qGray(img.pixel(x, y)) < 60;
            // A band is counted on its first row only, where a row with text follows one without.
            if (dark && !inText)
                ++bands;
            inText = dark;
        }
        return bands;
    };
    // The gap under the dot of an "i" does not split the band, because the tall "l" on the same
    // line has dark pixels in those rows.
    EXPECT_EQ(textBands("one line"), 1);
    EXPECT_EQ(textBands("first line\nsecond line"), 2);
}

TEST_F(Dialogs, WaitDialogShowsDarkWithText) {
    CWaitDlg wait(nullptr);
    // The wait dialog is modeless: the call returns while the window stays up, so it is examined
    // directly and needs no hook.
    ASSERT_TRUE(wait.ShowWaiting(nullptr));
    CRect r;
    wait.GetWindowRect(&r);
    EXPECT_EQ(GetSystemMetrics(SM_CXSCREEN), 1280); // the tests' offscreen screen
    EXPECT_EQ(GetSystemMetrics(SM_CYSCREEN), 1024);
    // On the 1280 x 1024 screen the corner lands at 1280 / 2 - 100 = 540 and 1024 / 2 - 100 = 412.
    EXPECT_EQ(r.left, GetSystemMetrics(SM_CXSCREEN) / 2 - 100);
    EXPECT_EQ(r.top, GetSystemMetrics(SM_CYSCREEN) / 2 - 100);
    EXPECT_TRUE(wait.GetExStyle() & WS_EX_TOPMOST);
    const QImage img = wait.GrabImage();
    EXPECT_EQ(img.pixel(5, 5) & 0xFFFFFF, 0x515151u);
    CString text;
    wait.GetDlgItemText(IDC_WAIT_TEXT, text);
    EXPECT_EQ(text, CLangTable::Instance()->GetText(830));
    wait.ShowWindow(SW_HIDE);
    // A modeless window does not end by itself, so it is destroyed before its object leaves scope.
    wait.DestroyWindow();
}

TEST_F(Dialogs, ShowByIdAndSaveResults) {
    std::vector<CString> shown;
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        CString t;
        r.window->GetDlgItemText(IDC_WARRING_TEXT, t);
        // Title and text are joined with a bar, so that one comparison covers both.
        shown.push_back(r.window->GetWindowTextString() + "|" + t);
        return IDOK;
    });
    CLangTable* l = CLangTable::Instance();
    // The arguments are a list of results ended by -1. The whole list leads to one dialog, so four
    // calls give four entries in shown.
    EXPECT_EQ(ShowSaveResults(3, 0, 2, 1, -1), IDOK);
    ShowSaveResults(0, 0, -1);
    ShowSaveResults(0, 3, -1);
    ShowSaveResults(3); // no end marker: the list's end stops the walk
    ASSERT_EQ(shown.size(), 4u);
    EXPECT_EQ(shown[0], l->GetText(717) + "|" + l->GetText(550));
    // Two zeros give text 547 and a zero followed by 3 gives 549, both under title 712. The first
    // list, which starts with 3, gives 550 under title 717.
    EXPECT_EQ(shown[1], l->GetText(712) + "|" + l->GetText(547));
    EXPECT_EQ(shown[2], l->GetText(712) + "|" + l->GetText(549));
    // The two %d are replaced in order, and the %s stays as plain text instead of consuming an
    // argument that was never given.
    EXPECT_EQ(FormatIntRangeText("between %d and %d%s", 1, 9), "between 1 and 9%s");
}

TEST_F(Dialogs, ChannelCellsPackTwoRowsPerByte) {
    CChannelCheck check;
    check.SetRowCount(4);
    // Each mask has four bits, one per box of the row, so it ranges from 0 to 15.
    const int masks[] = {1, 15, 0, 8};
    for (int i = 0; i < 4; ++i)
        check.SetRowMask(i, masks[i]);
    // Left uninitialised on purpose of the check below: the zeros from byte 2 on must have been
    // written by the packing, although just four rows exist.
    uint8_t bytes[16];
    PackChannelCells(&check, bytes, 4);
    // The even row takes the low half of a byte and the odd row the high half. Rows 0 and 1 hold 1
    // and 15, giving F1. Rows 2 and 3 hold 0 and 8, giving 80.
    EXPECT_EQ(bytes[0], 0xF1);
    EXPECT_EQ(bytes[1], 0x80);
    for (int k = 2; k < 16; ++k)
        EXPECT_EQ(bytes[k], 0);
    CChannelCheck other;
    other.SetRowCount(4);
    UnpackChannelCells(&other, bytes, 4);
    EXPECT_EQ(other.GetChannelBits(1), 15);
    EXPECT_TRUE(other.IsBoxChecked(1, 0));
    // With four rows the valid indexes are 0 to 3. Writing row 4 and reading row 9 both yield 0.
    EXPECT_EQ(other.SetRowMask(4, 1), 0);
    EXPECT_EQ(other.GetChannelBits(9), 0);
}

TEST_F(Dialogs, EnsureFileInTemporaryFolder) {
    testing_support::TempDir dir;
    // EnsureFile is given relative names, so the test moves the process into a temporary folder
    // and has to remember where it was.
    const auto old = std::filesystem::current_path();
    std::filesystem::current_path(dir.path());
    CMyFileEx f;
    EXPECT_TRUE(f.EnsureFile("LogFile", "Login.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "LogFile" / "Login.dat"));
    { std::ofstream(dir.path() / "LogFile" / "Login.dat") << "keep"; }
    // The file exists by now. The call must succeed without emptying it, which the word read back
    // below confirms.
    EXPECT_TRUE(f.EnsureFile("LogFile", "Login.dat"));
    std::ifstream in(dir.path() / "LogFile" / "Login.dat");
    std::string s;
    in >> s;
    EXPECT_EQ(s, "keep");
    { std::ofstream(dir.path() / "taken") << "x"; }
    // A plain file already has the name "taken", so no folder of that name can be made and the
    // call has to report failure.
    EXPECT_FALSE(f.EnsureFile("taken", "Login.dat"));
    // An empty folder name means the current folder.
    EXPECT_TRUE(f.EnsureFile("", "here.dat"));
    EXPECT_TRUE(std::filesystem::exists(dir.path() / "here.dat"));
    // The working directory is shared by the whole process, so later tests would run in the
    // temporary folder without this.
    std::filesystem::current_path(old);
}

} // namespace
