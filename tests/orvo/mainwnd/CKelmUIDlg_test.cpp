// The main window run modally: start-up, views by every route, tabs and their close
// corners, menus, the close path, Enter and Esc, the log purge and the lock.
#include "MainWindowFixture.h"
#include "orvo/controls/CAlarmTipDlg.h"
#include "orvo/controls/CAudioDlg.h"
#include "orvo/devices/CLockDlg.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLiveWorker.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/MainPopups.h"
#include "os/AtomicFile.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/Resources.h"

#include <fennick/Fennick.h>

#include <QTest>

using namespace mainwnd_tests;

namespace {

std::string Label(CWnd* w) {
    return w ? w->GetWindowTextString() : std::string("(none)");
}

std::vector<uint32_t> VisibleTabs(CKelmUIDlg& main) {
    std::vector<uint32_t> views;
    for (uint32_t v = 0; v < kMainViewCount; ++v)
        if (main.ViewTab(v)->IsWindowVisible())
            views.push_back(v);
    return views;
}

/** True when a view tab shows its selected bitmaps (SelectedBitmap, or SelectedHoverBitmap
 *  under the mouse), false when it shows its normal ones; the column of pixels compared lies
 *  left of the centred caption. Fails the test when the tab shows neither pair. */
bool TabShowsSelected(CKelmUIDlg& main, uint32_t mainView) {
    const ToolMenuEntry& entry = main.ToolMenuEntries[mainView];
    const QImage shown = main.ViewTab(mainView)->GrabImage();
    const auto showsOneOf = [&](uint32_t id, uint32_t hoverId) {
        for (uint32_t bitmap : {id, hoverId}) {
            const QImage image = platform::ui::LoadResourceBitmap(bitmap);
            const int x = (shown.width() - image.width()) / 2; // the overlapping alignment
            bool same = !image.isNull() && x >= 0;
            for (int y = 2; same && y < image.height() - 2 && y < shown.height(); y += 4)
                same = shown.pixel(x + 3, y) == image.pixel(3, y);
            if (same)
                return true;
        }
        return false;
    };
    const bool selected = showsOneOf(entry.SelectedBitmap, entry.SelectedHoverBitmap);
    const bool normal = showsOneOf(entry.NormalBitmap, entry.NormalHoverBitmap);
    EXPECT_NE(selected, normal) << "view " << mainView;
    return selected;
}

TEST_F(MainWindowTest, StartsCentredWithTheControlPanelAndFourEmptyWindows) {
    platform::ui::SetWorkAreaOverride(CRect(0, 0, 1280, 994));
    RunMain([&](CKelmUIDlg& main) {
        Settle();
        EXPECT_EQ(main.GetProp(CKelmUIDlg::kWindowProperty), reinterpret_cast<void*>(1));
        CRect window, client;
        main.GetWindowRect(&window);
        main.GetClientRect(&client);
        EXPECT_EQ(window, CRect(128, 128, 1152, 896)); // 1024 x 768 in the middle of 1280 x 1024
        EXPECT_EQ(VisibleTabs(main), std::vector<uint32_t>{MAIN_VIEW_CONTROL_PANEL});
        EXPECT_EQ(main.OpenViews().Open(), std::vector<uint32_t>{MAIN_VIEW_CONTROL_PANEL});
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_CONTROL_PANEL);
        EXPECT_TRUE(main.FunctionPanel.IsWindowVisible());
        EXPECT_FALSE(main.MoreViewsButton.IsWindowVisible());
        EXPECT_FALSE(main.GetDlgItem(IDC_LOCK)->IsWindowVisible());
        // The control panel's tab shows its selected bitmaps; a view shown later takes them
        // over and the control panel's tab goes back to its normal ones.
        EXPECT_TRUE(TabShowsSelected(main, MAIN_VIEW_CONTROL_PANEL));
        Command(main, IDC_TOP_LIVE);
        EXPECT_TRUE(TabShowsSelected(main, MAIN_VIEW_PREVIEW));
        EXPECT_FALSE(TabShowsSelected(main, MAIN_VIEW_CONTROL_PANEL));
        Command(main, 1005); // the control panel tab
        EXPECT_TRUE(TabShowsSelected(main, MAIN_VIEW_CONTROL_PANEL));
        EXPECT_FALSE(TabShowsSelected(main, MAIN_VIEW_PREVIEW));
        // The user label at (client right - 162, 38).
        CRect label;
        main.UserLabel.GetWindowRect(&label);
        main.ScreenToClient(&label);
        EXPECT_EQ(label.TopLeft(), CPoint(client.right - 162, 38));
        EXPECT_EQ(Label(&main.UserLabel), "User: admin");
        EXPECT_EQ(Label(&main.LogoLabel), "Orvo");
        // Both labels show on the window's grey: dark text in them.
        for (CStatic* label : {&main.LogoLabel, &main.UserLabel}) {
            const QImage image = label->GrabImage();
            int dark = 0;
            for (int y = 0; y < image.height(); ++y)
                for (int x = 0; x < image.width(); ++x)
                    dark += qGray(image.pixel(x, y)) < 0x60;
            EXPECT_GT(dark, 20) << Label(label);
        }
        // Four empty windows, window 0 selected.
        _display_port ports[kPortRecordCount] = {};
        ASSERT_EQ(LAYOUT_GetLayoutInfo(ports, kPortRecordCount), kPortRecordCount);
        EXPECT_EQ(ShownWindows(), 4);
        for (int i = 0; i < 4; ++i)
            EXPECT_EQ(ports[i].source, 0) << i;
        EXPECT_EQ(CSelectedWindow::Instance().GetIndex(), 0);
        // The folders of config.dat (the defaults under the program folder) exist.
        EXPECT_EQ(app.RecordFolder, home.path().string() + "/Record/");
        EXPECT_TRUE(std::filesystem::is_directory(app.PictureFolder));
        EXPECT_EQ(app.RecordFileMinutes, 15u);
        // The alarm-tip pool on the 1280 x 994 work area.
        const auto& tips = main.Popups().AlarmTipPlaces();
        ASSERT_EQ(tips.size(), 12u);
        EXPECT_EQ(tips.at(0), CRect(950, 829, 1280, 994));
        EXPECT_EQ(tips.at(6), CRect(620, 829, 950, 994));
        EXPECT_TRUE(main.DiskWatch().IsRunning());
    });
}

// The top bar and pane buttons use 14-pixel "宋体" with the Simplified-Chinese table and
// 15-pixel Arial otherwise; the tabs are 15-pixel Arial in every language. Only English
// puts two blanks before the remote backup tab's text.
TEST_F(MainWindowTest, FontsAndTheBackupTabFollowTheLanguage) {
    struct Case {
        uint16_t lang;
        int mainHeight;
        std::string mainFace;
        std::string backupTab;
    };
    for (const Case& c :
         {Case{2052, 14, "宋体", "Remote Backup"}, Case{1033, 15, "Arial", "  Remote Backup"},
          Case{1049, 15, "Arial", "Remote Backup"}}) {
        SCOPED_TRACE(c.lang);
        ASSERT_TRUE(CLangTable::Instance()->Load(c.lang));
        RunMain([&](CKelmUIDlg& main) {
            EXPECT_EQ(main.MainFont.Log().lfHeight, c.mainHeight);
            EXPECT_EQ(main.MainFont.Log().lfFaceName, c.mainFace);
            EXPECT_EQ(main.TabFont.Log().lfHeight, 15);
            EXPECT_EQ(main.TabFont.Log().lfFaceName, "Arial");
            EXPECT_EQ(Label(main.ViewTab(MAIN_VIEW_REMOTE_BACKUP)), c.backupTab);
            EXPECT_EQ(main.FunctionPanel.ButtonFont().Log().lfFaceName, c.mainFace);
        });
    }
}

// Every route to a view shows its panels and hides the others: tabs, top bar, the
// function panel's posted commands, the config and video-search menus.
TEST_F(MainWindowTest, ViewsSwitchByTabTopBarFunctionPanelAndMenus) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_PREVIEW);
        EXPECT_TRUE(main.VideoArea.IsWindowVisible());
        EXPECT_TRUE(main.LivePanel.IsWindowVisible());
        EXPECT_TRUE(main.SidePanel->IsWindowVisible());
        EXPECT_FALSE(main.FunctionPanel.IsWindowVisible());
        EXPECT_EQ(main.OpenViews().Open(), (std::vector<uint32_t>{0, 1}));

        main.FunctionPanel.SendMessage(WM_COMMAND, MAKEWPARAM(1625, BN_CLICKED), 0); // posts 2006
        Settle();
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_LOG_SEARCH);
        EXPECT_TRUE(main.LogSearchPanel.IsWindowVisible());
        EXPECT_FALSE(main.VideoArea.IsWindowVisible());

        std::vector<int> menuItems;
        onOtherDialog = nullptr;
        platform::ui::ModalHook previous = platform::ui::SetModalHook({});
        platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
            if (r.kind == platform::ui::ModalRequest::Kind::PopupMenu) {
                menuItems.push_back(r.menu->GetMenuItemCount());
                return r.menu->GetMenuItemCount() == 4 && r.menu->GetMenuItemID(0) == 2007
                           ? 2010   // the config menu: User Manage
                           : 32789; // the video-search menu: Event Search
            }
            return previous(r);
        });
        Command(main, IDC_TOP_CONFIG);
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_USER_MANAGE);
        EXPECT_EQ(main.UserManagePanel.LoadCount(), 1);
        Command(main, IDC_TOP_VIDEO_SEARCH);
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_EVENT_SEARCH);
        EXPECT_TRUE(main.EventListPanel.IsWindowVisible());
        EXPECT_TRUE(main.SearchChannelTree.IsWindowVisible());
        EXPECT_EQ(main.PlaybackView, 3);
        EXPECT_EQ(main.EventSearchView, 1);
        platform::ui::SetModalHook(previous);
        EXPECT_EQ(menuItems, (std::vector<int>{4, 4}));

        Command(main, 1005); // the control panel tab
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_CONTROL_PANEL);
        EXPECT_TRUE(main.FunctionPanel.IsWindowVisible());
        EXPECT_FALSE(main.EventListPanel.IsWindowVisible());
        // The map does nothing at all; the user manual goes to the desktop.
        const auto open = main.OpenViews().Open();
        main.SendMessage(WM_COMMAND, 2011, 0);
        Command(main, 1002);
        EXPECT_EQ(main.OpenViews().Open(), open);
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_CONTROL_PANEL);
        Command(main, ID_HELP_USER_MANUAL);
        const std::string manual = app.ProgramFolder + "Orvo USER MANUAL-V1-EN.pdf";
        EXPECT_EQ(opened, std::vector<std::string>{manual});
        // Made on the first request: a PDF that names the views.
        std::vector<uint8_t> pdf;
        ASSERT_TRUE(platform::os::ReadWholeFile(manual, &pdf));
        ASSERT_GT(pdf.size(), 1000u);
        EXPECT_EQ(std::string(pdf.begin(), pdf.begin() + 5), "%PDF-");
        // A manual already there is opened as it is.
        platform::os::WriteFileAtomic(manual, std::vector<uint8_t>{'%', 'P', 'D', 'F', '-'});
        Command(main, ID_HELP_USER_MANUAL);
        EXPECT_EQ(opened.size(), 2u);
        EXPECT_EQ(std::filesystem::file_size(manual), 5u);
    });
}

// A sixth view goes second, the fifth tab leaves the row and button 1015 shows at
// x 814; its menu lists all six views in tab order and opens the chosen one.
TEST_F(MainWindowTest, MoreViewsMenuListsEveryOpenView) {
    RunMain([&](CKelmUIDlg& main) {
        for (UINT command : {2001u, 2002u, 2003u, 2004u, 2006u})
            main.SendMessage(WM_COMMAND, command, 0);
        Settle();
        EXPECT_EQ(main.OpenViews().Open(), (std::vector<uint32_t>{0, 6, 4, 3, 2, 1}));
        EXPECT_EQ(VisibleTabs(main), (std::vector<uint32_t>{0, 2, 3, 4, 6}));
        ASSERT_TRUE(main.MoreViewsButton.IsWindowVisible());
        CRect more;
        main.MoreViewsButton.GetWindowRect(&more);
        main.ScreenToClient(&more);
        EXPECT_EQ(more, CRect(814, 30, 833, 66));
        std::vector<UINT> items;
        platform::ui::ModalHook previous = platform::ui::SetModalHook({});
        platform::ui::SetModalHook([&](platform::ui::ModalRequest& r) -> std::optional<int> {
            if (r.kind != platform::ui::ModalRequest::Kind::PopupMenu)
                return previous(r);
            for (int i = 0; i < r.menu->GetMenuItemCount(); ++i)
                items.push_back(r.menu->GetMenuItemID(i));
            return 2001; // the hidden live view
        });
        Command(main, IDC_MORE_VIEWS);
        platform::ui::SetModalHook(previous);
        EXPECT_EQ(items, (std::vector<UINT>{2000, 2006, 2004, 2003, 2002, 2001}));
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_PREVIEW);
        EXPECT_EQ(main.OpenViews().Open(), (std::vector<uint32_t>{0, 1, 6, 4, 3, 2}));
    });
}

// A click in the close corner of a tab closes it and shows its right neighbour, or the
// left one for the last tab; the menu's time search never closes its tab; the only
// tab asks the exit questions and stays on Cancel.
TEST_F(MainWindowTest, CloseCornersCloseTabs) {
    RunMain([&](CKelmUIDlg& main) {
        for (UINT command : {2006u, 2002u}) // tabs 0, 2, 6
            main.SendMessage(WM_COMMAND, command, 0);
        Settle();
        ASSERT_EQ(main.OpenViews().Open(), (std::vector<uint32_t>{0, 2, 6}));
        PointAtTab(main, MAIN_VIEW_TIME_SEARCH, true);
        Command(main, ID_SEARCH_TIME); // the menu's command: shown, never closed
        EXPECT_EQ(main.OpenViews().Open(), (std::vector<uint32_t>{0, 2, 6}));
        Command(main, 1001);
        EXPECT_EQ(main.OpenViews().Open(), (std::vector<uint32_t>{0, 6}));
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_LOG_SEARCH);
        EXPECT_FALSE(main.ViewTab(MAIN_VIEW_TIME_SEARCH)->IsWindowVisible());
        PointAtTab(main, MAIN_VIEW_LOG_SEARCH, false); // the middle of a tab only shows it
        Command(main, 1003);
        EXPECT_EQ(main.OpenViews().Open(), (std::vector<uint32_t>{0, 6}));
        PointAtTab(main, MAIN_VIEW_LOG_SEARCH, true); // the last tab: its left neighbour
        Command(main, 1003);
        EXPECT_EQ(main.OpenViews().Open(), std::vector<uint32_t>{0});
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_CONTROL_PANEL);
        EXPECT_TRUE(questions.empty());
        PointAtTab(main, MAIN_VIEW_CONTROL_PANEL, true);
        answers = {IDCANCEL};
        Command(main, 1005);
        EXPECT_EQ(questions, std::vector<std::string>{"Are you sure you want to close it?"});
        EXPECT_TRUE(main.IsWindowVisible());
        EXPECT_EQ(main.OpenViews().Open(), std::vector<uint32_t>{0});
        QCursor::setPos(0, 0);
    });
}

// Idle: one question; recording: 940 first, whose OK stops all recording even when the
// exit is cancelled afterwards; a running backup: asked and then cancelled. OK writes
// the "Exit" row and ends the dialog (the destruction and shut-down then run).
TEST_F(MainWindowTest, TheClosePathAsksThenWritesExitAndEnds) {
    struct Case {
        const char* name;
        int recording;
        bool backup;
        std::deque<int> answers;
        std::vector<std::string> questions;
        bool ends;
        int recordAlls;
        int backupCancels;
    };
    const std::string close = "Are you sure you want to close it?";
    const std::string record = "Recording，to stop recording?";
    const std::vector<Case> cases = {
        {"idle, cancel", 0, false, {IDCANCEL}, {close}, false, 0, 0},
        {"idle, OK", 0, false, {IDOK}, {close}, true, 0, 0},
        {"recording, cancel first", 2, false, {IDCANCEL}, {record}, false, 0, 0},
        {"recording, OK then cancel", 2, false, {IDOK, IDCANCEL}, {record, close}, false, 1, 0},
        {"backup, cancel", 0, true, {IDCANCEL}, {"Remote Backup: " + close}, false, 0, 0},
        {"backup, OK", 0, true, {IDOK}, {"Remote Backup: " + close}, true, 0, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        questions.clear();
        answers = c.answers;
        const intptr_t result = RunMain([&](CKelmUIDlg& main) {
            if (c.recording > 0)
                ShowRecordingChannels(main, c.recording);
            main.SetBackupRunning(c.backup);
            Command(main, IDC_CLOSE);
            EXPECT_EQ(main.LivePanel.RecordAllCount(), c.recordAlls);
            EXPECT_EQ(main.BackupPanel.CancelCount(), c.backupCancels);
        });
        EXPECT_EQ(questions, c.questions);
        EXPECT_EQ(result, c.ends ? IDOK : IDCANCEL);
        const auto rows = LogRows();
        EXPECT_EQ(rows,
                  c.ends ? std::vector<std::string>{"admin|15|Exit"} : std::vector<std::string>{});
        CADODB db;
        ASSERT_TRUE(db.OpenLogDatabase());
        db.Execute("DELETE FROM C_LOG_INFO");
        CDeviceTreeManager::Instance()->UnloadTree();
        LAYOUT_UnbindPort(0xFFFF);
    }
}

// Enter and Esc end nothing; the system close (Alt+F4, the window manager) asks the
// exit question, and does nothing in full screen.
TEST_F(MainWindowTest, EnterAndEscAreSwallowedAndTheSystemCloseAsks) {
    RunMain([&](CKelmUIDlg& main) {
        Settle();
        QTest::keyClick(main.GetQWidget(), Qt::Key_Return);
        QTest::keyClick(main.GetQWidget(), Qt::Key_Escape);
        Command(main, IDOK);
        Settle();
        EXPECT_TRUE(main.IsWindowVisible());
        EXPECT_TRUE(questions.empty());
        main.VideoFullScreen = TRUE;
        main.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        Settle();
        EXPECT_TRUE(questions.empty());
        main.VideoFullScreen = FALSE;
        answers = {IDCANCEL};
        main.SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        Settle();
        EXPECT_EQ(questions, std::vector<std::string>{"Are you sure you want to close it?"});
        EXPECT_TRUE(main.IsWindowVisible());
    });
}

// Timer 1 purges by the log-keeping codes (both 15 days by default) 30 minutes after the
// start, not at the start itself.
TEST_F(MainWindowTest, TheLogPurgeRunsEveryThirtyMinutes) {
    CADODB db;
    ASSERT_TRUE(db.OpenLogDatabase());
    for (const char* time : {"2001/01/01 00:00:00", "2999/01/01 00:00:00"})
        ASSERT_TRUE(
            db.Execute("INSERT INTO C_LOG_INFO (Log_Time, Log_Operate_User, "
                       "Log_Major_Type, Log_Minor_Type, Log_Content) VALUES (?, 'x', 2, 1, 'c')",
                       {std::string(time)}));
    auto count = [&] {
        auto rs = db.Query("SELECT COUNT(*) AS n FROM C_LOG_INFO");
        return rs ? rs->GetInt(0, "n") : -1;
    };
    RunMain([&](CKelmUIDlg& main) {
        Settle();
        EXPECT_EQ(count(), 2);
        // A minute short of the period: the test clock runs on with real time,
        // and settling on a loaded machine can take seconds, never a minute.
        platform::os::TestClock::Advance(CKelmUIDlg::kPurgePeriodMs - 60000);
        Settle();
        EXPECT_EQ(count(), 2);
        platform::os::TestClock::Advance(60000);
        EXPECT_TRUE(Eventually([&] {
            Settle();
            return count() == 1;
        }));
    });
}

// The About box from the Help menu's command and from the system menu's item.
TEST_F(MainWindowTest, AboutShowsTheVersion) {
    std::vector<std::string> versions;
    onOtherDialog = [&](CWnd* w) -> std::optional<int> {
        if (auto* about = dynamic_cast<CAboutDlg*>(w)) {
            CString text;
            about->GetDlgItemText(IDC_ABOUT_VERSION, text);
            versions.push_back(text);
            EXPECT_EQ(about->GetWindowTextString(), "About Orvo");
            return IDOK;
        }
        return std::nullopt;
    };
    RunMain([&](CKelmUIDlg& main) {
        Command(main, ID_HELP_ABOUT);
        main.SendMessage(WM_SYSCOMMAND, IDM_ABOUTBOX, 0);
    });
    EXPECT_EQ(versions, (std::vector<std::string>{"Version 2.2.8.2", "Version 2.2.8.2"}));
}

// Command 2197 runs the lock application-modally over the main window: the main window
// and its panels refuse input, Esc and Alt+F4 and the system close do nothing, the
// purge timer still runs, and only the current user's password ends it.
TEST_F(MainWindowTest, TheLockCommandHoldsTheMainWindowUntilThePassword) {
    AddAccount("bob", "pw", 1, ALL_USER_RIGHTS);
    CurrentUser::Instance()->SetCredentials("bob", "pw");
    ASSERT_TRUE(CurrentUser::Instance()->CheckLogin());
    int locks = 0;
    RunMain([&](CKelmUIDlg& main) {
        onOtherDialog = [&](CWnd* w) -> std::optional<int> {
            auto* lock = dynamic_cast<CLockDlg*>(w);
            if (!lock)
                return std::nullopt;
            ++locks;
            const platform::ui::ApplicationModalScope* scope = lock->InputScope();
            EXPECT_NE(scope, nullptr);
            // The main window, its panels, the audio pop-up and the alarm tips.
            CWnd* tip = main.Popups().AlarmTip(0);
            CWnd* audio = main.Popups().AudioPopup();
            EXPECT_TRUE(tip && audio);
            for (CWnd* target : {static_cast<CWnd*>(&main), static_cast<CWnd*>(&main.FunctionPanel),
                                 main.GetDlgItem(IDC_CLOSE), audio, tip})
                EXPECT_TRUE(scope && target && scope->RefusesInputTo(target));
            QTest::mouseClick(main.GetDlgItem(IDC_TOP_LIVE)->GetQWidget(), Qt::LeftButton);
            QWidget* box = lock->GetDlgItem(IDC_LOCK_PASSWORD)->GetQWidget();
            QTest::keyClick(box, Qt::Key_Escape);
            QTest::keyClick(box, Qt::Key_F4, Qt::AltModifier);
            lock->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            Settle();
            EXPECT_TRUE(lock->IsWindowVisible());
            EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_CONTROL_PANEL);
            lock->SetDlgItemText(IDC_LOCK_PASSWORD, "wrong");
            lock->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_TRUE(lock->IsWindowVisible());
            lock->SetDlgItemText(IDC_LOCK_PASSWORD, "pw");
            lock->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_FALSE(lock->IsWindowVisible());
            return std::nullopt;
        };
        Command(main, IDC_LOCK);
        EXPECT_TRUE(main.IsWindowVisible());
        Command(main, IDC_TOP_LIVE); // input reaches the main window again
        EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_PREVIEW);
    });
    EXPECT_EQ(locks, 1);
    ASSERT_EQ(boxes.size(), 1u);
    EXPECT_EQ(boxes[0].text, "Username or password wrong!");
    EXPECT_EQ(LoginCount("bob"), 3u);
}

} // namespace
