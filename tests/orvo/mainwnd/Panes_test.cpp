// The log and event panes of the main window: the four pane buttons choose
// the pane and its placement and hide it when pressed again, a pane shown
// after the window moved comes up where the window is now, maximizing lays
// the lists out again, the lines go in newest first with the time of the
// replaceable clock, the boxes drop the lines of unticked categories, Clear
// empties the list and Esc in the log pane asks the main window's exit
// question.
#include "MainWindowFixture.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/mainwnd/VideoAreaRules.h"

using namespace mainwnd_tests;

namespace {

class PanesTest : public MainWindowTest {
protected:
    static CRect ScreenRect(CWnd& w) {
        CRect r;
        w.GetWindowRect(&r);
        return r;
    }
    static CRect PlaceFor(CKelmUIDlg& main, int layout) {
        return PanePlace(ScreenRect(main), layout);
    }
};

TEST_F(PanesTest, ButtonsChooseThePaneAndItsPlaceAndHideItWhenPressedAgain) {
    RunMain([&](CKelmUIDlg& main) {
        CSystemLogDlg& log = main.SystemLogPane;
        CSystemEventDlg& events = main.SystemEventPane;
        ASSERT_FALSE(main.IsPaneVisible());

        // "Alarm" shows the log pane docked at the bottom.
        Command(main, IDC_LOG_PANE);
        EXPECT_TRUE(log.IsWindowVisible());
        EXPECT_FALSE(events.IsWindowVisible());
        EXPECT_EQ(ScreenRect(log), PlaceFor(main, 1));

        // "Event" swaps the panes at the same place.
        Command(main, IDC_EVENT_PANE);
        EXPECT_FALSE(log.IsWindowVisible());
        EXPECT_TRUE(events.IsWindowVisible());
        EXPECT_EQ(ScreenRect(events), PlaceFor(main, 1));

        // The tall button moves both panes; pressed again it hides the one shown.
        Command(main, IDC_PANE_TALL);
        EXPECT_TRUE(events.IsWindowVisible());
        EXPECT_EQ(ScreenRect(events), PlaceFor(main, 2));
        Command(main, IDC_LOG_PANE);
        EXPECT_FALSE(events.IsWindowVisible());
        EXPECT_EQ(ScreenRect(log), PlaceFor(main, 2));
        Command(main, IDC_PANE_TALL);
        EXPECT_FALSE(main.IsPaneVisible());

        // "Alarm" docks the pane again; the dock button hides the docked pane.
        Command(main, IDC_LOG_PANE);
        EXPECT_EQ(ScreenRect(log), PlaceFor(main, 1));
        Command(main, IDC_PANE_NORMAL);
        EXPECT_FALSE(main.IsPaneVisible());

        // Hidden while the window moves, the pane comes back at the window's new bottom
        // although it was docked before.
        CRect moved = ScreenRect(main);
        moved.OffsetRect(40, 30);
        main.MoveWindow(moved);
        Settle();
        Command(main, IDC_LOG_PANE);
        EXPECT_TRUE(log.IsWindowVisible());
        EXPECT_EQ(ScreenRect(log), PlaceFor(main, 1));
    });
}

TEST_F(PanesTest, MaximizingLaysTheListsOutAgain) {
    platform::ui::SetScreenSizeOverride(CSize(1280, 1024));
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_LOG_PANE);
        const int before = ScreenRect(main.SystemLogPane).Width();
        Command(main, IDC_RESTORE);
        ASSERT_TRUE(main.SystemLogPane.IsWindowVisible());
        EXPECT_EQ(ScreenRect(main.SystemLogPane), PlaceFor(main, 1));
        ASSERT_GT(ScreenRect(main.SystemLogPane).Width(), before);
        for (CSystemPaneDlg* pane : {static_cast<CSystemPaneDlg*>(&main.SystemLogPane),
                                     static_cast<CSystemPaneDlg*>(&main.SystemEventPane)}) {
            CRect client, list;
            pane->GetClientRect(&client);
            pane->List().GetWindowRect(&list);
            EXPECT_EQ(list.Width(), client.Width());
            EXPECT_EQ(list.Height(), client.Height() - CSystemPaneDlg::kListTop);
            CRect inner;
            pane->List().GetClientRect(&inner);
            EXPECT_EQ(pane->List().GetColumnWidth(1), inner.Width() / 6);
            EXPECT_EQ(pane->List().GetColumnWidth(4), inner.Width() / 6);
            EXPECT_EQ(pane->List().GetColumnWidth(5), inner.Width() / 3 - 4);
            // The Clear button stays in the top right corner.
            CRect clear;
            pane->GetDlgItem(pane == &main.SystemLogPane ? IDC_SYSLOG_CLEAR : IDC_SYSEVENT_CLEAR)
                ->GetWindowRect(&clear);
            pane->ScreenToClient(&clear);
            EXPECT_EQ(clear.right, client.right - 14);
            EXPECT_EQ(clear.top, client.top + 1);
        }
    });
}

TEST_F(PanesTest, LinesGoInNewestFirstFilteredByTheBoxesAndClearEmptiesThem) {
    RunMain([&](CKelmUIDlg& main) {
        CSystemLogDlg& log = main.SystemLogPane;
        CSystemEventDlg& events = main.SystemEventPane;
        log.AddLog(CSystemLogDlg::kAlarmKind, 1, "Motion", "dvr", "ch1", "first");
        platform::os::TestClock::Advance(61'000);
        log.AddLog(CSystemLogDlg::kAlarmKind, 4, "Other", "dvr", "ch2", "second");
        ASSERT_EQ(log.LineCount(), 2);
        EXPECT_EQ(log.List().GetItemText(0, 5), "second");
        EXPECT_EQ(log.List().GetItemText(0, 2), "dvr");
        EXPECT_EQ(log.List().GetItemText(0, 3), "ch2");
        EXPECT_EQ(log.List().GetItemText(1, 5), "first");
        EXPECT_EQ(log.List().GetItemText(0, 4),
                  orvo::engine::FormatLogTime(platform::os::UtcMillis() / 1000));
        EXPECT_NE(log.List().GetItemText(0, 4), log.List().GetItemText(1, 4));

        // Each pane takes its own kind of line only.
        log.AddLog(CSystemEventDlg::kRecordKind, 1, "Manual Record", "dvr", "ch1", "x");
        events.AddEvent(CSystemLogDlg::kAlarmKind, 1, "Motion", "dvr", "ch1", "x");
        EXPECT_EQ(log.LineCount(), 2);
        EXPECT_EQ(events.LineCount(), 0);

        // An unticked box drops its lines for good; any other category is the fourth box.
        auto* motion = dynamic_cast<CButton*>(log.GetDlgItem(IDC_SYSLOG_MOTION));
        auto* other = dynamic_cast<CButton*>(log.GetDlgItem(IDC_SYSLOG_OTHER));
        ASSERT_TRUE(motion && other);
        motion->SetCheck(0);
        log.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYSLOG_MOTION, BN_CLICKED), 0);
        other->SetCheck(0);
        log.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYSLOG_OTHER, BN_CLICKED), 0);
        log.AddLog(CSystemLogDlg::kAlarmKind, 1, "Motion", "dvr", "ch1", "dropped");
        log.AddLog(CSystemLogDlg::kAlarmKind, 9, "?", "dvr", "ch1", "dropped too");
        log.AddLog(CSystemLogDlg::kAlarmKind, 2, "Sensor", "dvr", "ch1", "kept");
        EXPECT_EQ(log.LineCount(), 3);
        EXPECT_EQ(log.List().GetItemText(0, 5), "kept");
        motion->SetCheck(1);
        log.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYSLOG_MOTION, BN_CLICKED), 0);
        log.AddLog(CSystemLogDlg::kAlarmKind, 1, "Motion", "dvr", "ch1", "again");
        EXPECT_EQ(log.LineCount(), 4);

        log.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_SYSLOG_CLEAR, BN_CLICKED), 0);
        EXPECT_EQ(log.LineCount(), 0);
        events.AddEvent(CSystemEventDlg::kRecordKind, 3, "Manual Record", "dvr", "ch1", "on");
        EXPECT_EQ(events.LineCount(), 1);
    });
}

TEST_F(PanesTest, EscapeInTheLogPaneAsksTheExitQuestion) {
    answers = {IDCANCEL, IDOK};
    const intptr_t result = RunMain([&](CKelmUIDlg& main) {
        const auto key = [&](CSystemPaneDlg& pane, WPARAM vk) {
            MSG m{pane.List().m_hWnd, WM_KEYDOWN, vk, 0, {}};
            pane.PreTranslateMessage(&m);
            Settle();
        };
        Command(main, IDC_LOG_PANE);
        key(main.SystemLogPane, VK_ESCAPE);
        ASSERT_EQ(questions, std::vector<std::string>{"Are you sure you want to close it?"});
        EXPECT_TRUE(main.SystemLogPane.IsWindowVisible());
        // Enter does nothing.
        key(main.SystemLogPane, VK_RETURN);
        EXPECT_EQ(questions.size(), 1u);
        EXPECT_TRUE(main.SystemLogPane.IsWindowVisible());
        // The event pane keeps a dialog's keys: Esc hides it, "Event" brings it back.
        Command(main, IDC_EVENT_PANE);
        key(main.SystemEventPane, VK_ESCAPE);
        EXPECT_FALSE(main.IsPaneVisible());
        EXPECT_EQ(questions.size(), 1u);
        Command(main, IDC_EVENT_PANE);
        EXPECT_TRUE(main.SystemEventPane.IsWindowVisible());
        Command(main, IDC_LOG_PANE);
        key(main.SystemLogPane, VK_ESCAPE);
    });
    EXPECT_EQ(questions.size(), 2u);
    EXPECT_EQ(result, IDOK);
}

} // namespace
