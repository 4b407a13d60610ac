// The frame on a scripted device: opening a DVR (rights, connection, the
// session's refusals, the block reads with their progress and a link that
// drops), where writes go, hiding the view, the menu by model and kind, page
// navigation with its vetoes and prompts, the popups, and the frame's answers
// to the pages' sub-dialog messages.
#include "RcfgFixture.h"

#include "platform/ui/DialogBuilders.h"

#include <QCursor>

namespace rcfg_tests {
namespace {

using namespace platform::ui::templates;
const platform::ui::DialogRegistrar kHostReg(Dialog(9310, 740, 450, WS_POPUP | WS_CAPTION, "Host",
                                                    {}));

// One step for each of the 58 ids, although each is read twice. Integer division cuts the
// fraction: step 1 gives 100 / 58 = 1, step 2 gives 200 / 58 = 3 and the last, step 57, gives 5700
// / 58 = 98.
std::vector<int> ExpectedProgress() {
    std::vector<int> p;
    for (int i = 0; i < 58; ++i)
        p.push_back(i * 100 / 58);
    return p;
}

TEST_F(RcfgTest, OpeningADvrReadsEveryBlockTwiceWithProgressAndShowsTheMenu) {
    TwoDvrs();
    MakeFrame();
    std::vector<int> repainted;
    // Called as the dialog repaints, so the list shows what was really drawn. It equals
    // LoadProgress only if no step is skipped or merged with the next.
    frame->SetLoadingObserver([&](CLoadingDlg& d) { repainted.push_back(d.Progress()); });
    Open(101);
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_EQ(frame->LoadProgress(), ExpectedProgress());
    EXPECT_EQ(frame->LoadProgress()[1], 1);
    EXPECT_EQ(frame->LoadProgress()[2], 3);
    EXPECT_EQ(frame->LoadProgress().back(), 98) << "never 100 during a DVR load";
    EXPECT_EQ(repainted, ExpectedProgress()) << "SetProgress shows each step at once";
    // 58 ids, each read once as current and once as factory block.
    EXPECT_EQ(calls.reads, 116);
    EXPECT_EQ(frame->Cache().CurrentCount(), 58u);
    EXPECT_EQ(frame->Cache().DefaultCount(), 58u);
    EXPECT_EQ(frame->SessionDevice(), 101u);
    EXPECT_FALSE(frame->IsSessionLost());
    EXPECT_TRUE(frame->Menu().IsWindowVisible());
    EXPECT_TRUE(frame->GetDlgItem(IDC_RCFG_PAGE_CAPTION)->IsWindowVisible());
    EXPECT_EQ(frame->DeviceModel(), 108);
}

TEST_F(RcfgTest, WithoutTheRightNothingIsOpenedOrEnded) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    CurrentUserRecord user;
    CurrentUser::Instance()->GetRecord(&user);
    // Clears one bit and writes the record back, so the user keeps the other rights and the
    // refusal can only be due to this one.
    user.User_Right &= ~RIGHT_REMOTE_CONFIG;
    CurrentUser::Instance()->SetRecord(user);
    // Drops the calls of the first open. Otherwise its EnterDVRConfig would be found by the check
    // below.
    calls.calls.clear();
    Open(102);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(889)});
    EXPECT_TRUE(calls.Calls("ExitDVRConfig").empty());
    EXPECT_TRUE(calls.Calls("EnterDVRConfig").empty());
    // The right is checked before the running session is touched, so device 101 stays open and
    // usable.
    EXPECT_FALSE(frame->IsSessionLost());
    EXPECT_EQ(frame->SessionDevice(), 101u);
}

TEST_F(RcfgTest, AnOfflineDeviceEndsTheOldSessionAndSays955) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    // Taken offline only after device 101 is open, so that there is an old session to end.
    calls.status[102] = 0;
    calls.calls.clear();
    Open(102);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(955)});
    // Unlike a missing right, an offline device is noticed after the old session has been ended.
    // The new device is not asked to begin one.
    ASSERT_EQ(calls.Calls("ExitDVRConfig").size(), 1u);
    EXPECT_EQ(calls.Calls("ExitDVRConfig")[0].node, 101u);
    EXPECT_TRUE(calls.Calls("EnterDVRConfig").empty());
    EXPECT_TRUE(frame->IsSessionLost());
    EXPECT_FALSE(frame->Menu().IsWindowVisible());
}

TEST_F(RcfgTest, RefusedSessionsKeepTheOldBlocksAndWriteNowhere) {
    // Only 0 opens a session. -1, -2 and -4 have texts of their own; -3 shares 734 with the
    // unlisted answers, and positive values such as 1 and 7 are refusals too.
    const std::pair<int32_t, int> cases[] = {{-1, 737}, {-2, 738}, {-3, 734},
                                             {-4, 760}, {1, 734},  {7, 734}};
    for (const auto& [answer, text] : cases) {
        calls = FakeConfigCalls();
        TwoDvrs();
        // Filled with 0x11 so that the block can be recognised as the first device's after the
        // second open has failed.
        calls.SetBlock(101, DVRCFG_DATE_TIME, Bytes(DvrDateTime::kSize, 0x11));
        MakeFrame();
        Open(101);
        calls.enterAnswer[102] = answer;
        // The record, the read counter and the boxes are cleared together, so the checks below see
        // only the second open.
        calls.calls.clear();
        calls.reads = 0;
        boxes.clear();
        Open(102);
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(text)}) << answer;
        EXPECT_EQ(calls.Calls("ExitDVRConfig").size(), 1u) << "A's session ended first";
        EXPECT_TRUE(frame->IsSessionLost()) << answer;
        EXPECT_EQ(calls.reads, 0) << "nothing read after a refusal";
        uint32_t size = 0;
        const uint8_t* kept = frame->GetCurrentBlock(DVRCFG_DATE_TIME, &size);
        ASSERT_NE(kept, nullptr);
        EXPECT_EQ(kept[0], 0x11) << "A's blocks stay cached";
        // Nothing reaches B (picked, never opened) nor A (its session is over).
        Bytes edit(kept, kept + size);
        // The edit must differ from the cache. An unchanged buffer would give SAVE_UNCHANGED and
        // say nothing about where writes go.
        edit[0] = 0x22;
        // The refusal comes from the frame itself: the session is lost, so no SetDVRConfig is
        // logged at all.
        EXPECT_EQ(frame->SaveBlockIfChanged(DVRCFG_DATE_TIME, edit.data(), size, size),
                  SAVE_REFUSED);
        frame->OnRebootDevice();
        EXPECT_TRUE(calls.Calls("SetDVRConfig").empty());
        EXPECT_TRUE(calls.Calls("RebootDVR").empty());
        // The one box belongs to the reboot. The refused save shows none by itself; reporting it
        // is left to the calling page.
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(954)});
        EXPECT_FALSE(frame->Menu().IsWindowVisible());
        // The frame has to go before the next pass replaces the script it reads from.
        frame.reset();
    }
}

TEST_F(RcfgTest, WritesGoToTheDeviceWhoseSessionIsOpenNotToThePickedOne) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    calls.configDevice = 102; // picked in the list, not opened
    uint32_t size = 0;
    const uint8_t* p = frame->GetCurrentBlock(DVRCFG_DATE_TIME, &size);
    Bytes edit(p, p + size);
    // Flips one bit, so the byte differs whatever value the block held.
    edit[6] ^= 1;
    EXPECT_EQ(frame->SaveBlockIfChanged(DVRCFG_DATE_TIME, edit.data(), size, size), SAVE_WRITTEN);
    uint8_t block[132] = {};
    frame->SyncTime(block, sizeof block);
    frame->ChangTime(1000);
    frame->OnRebootDevice();
    // Each call must have gone out once and to 101. If the frame used the picked device, the log
    // would show 102.
    for (const char* name : {"SetDVRConfig", "SyncTime", "ChangTime", "RebootDVR"}) {
        ASSERT_EQ(calls.Calls(name).size(), 1u) << name;
        EXPECT_EQ(calls.Calls(name)[0].node, 101u) << name;
    }
}

TEST_F(RcfgTest, ADeviceWhoseReadsAllFailStillOpensWithEmptyCaches) {
    TwoDvrs();
    // Removing all blocks makes each read return 0 while the device stays online, so these are
    // failed reads and not a dropped link.
    calls.current.erase(101);
    calls.defaults.erase(101);
    MakeFrame();
    Open(101);
    EXPECT_TRUE(TakeBoxes().empty());
    // A failed read does not end the load: all 116 are tried and the session opens.
    EXPECT_EQ(calls.reads, 116);
    EXPECT_EQ(frame->Cache().CurrentCount(), 0u);
    EXPECT_FALSE(frame->IsSessionLost());
    Bytes b(4, 1);
    // With nothing cached there is no block to compare an edit with, so it is not sent. This keeps
    // a page that was never filled from overwriting the device.
    EXPECT_EQ(frame->SaveBlockIfChanged(0x203, b.data(), 4, 4), SAVE_NOT_CACHED);
    EXPECT_TRUE(frame->Menu().IsWindowVisible());
}

TEST_F(RcfgTest, RepliesOfTwelveBytesOrLessAreEmptyBlocksOrFailures) {
    TwoDvrs();
    // 12 is a header without data and gives a cached block of size 0. 11 is less than a header and
    // stores nothing, so that lookup returns null.
    calls.shortReply[0x203] = 12;
    calls.shortReply[0x204] = 11;
    MakeFrame();
    Open(101);
    uint32_t size = 9;
    EXPECT_NE(frame->GetCurrentBlock(0x203, &size), nullptr);
    EXPECT_EQ(size, 0u);
    EXPECT_EQ(frame->GetCurrentBlock(0x204, &size), nullptr);
}

TEST_F(RcfgTest, ALinkThatDropsDuringTheLoadStopsThereAndLosesTheSession) {
    TwoDvrs();
    MakeFrame();
    // The fake raises reads before it calls this, so the status drops during the tenth read and
    // that read already fails.
    calls.onRead = [&](uint32_t node, uint32_t, int32_t) {
        if (calls.reads == 10)
            calls.status[node] = 0;
    };
    Open(101);
    // Failed reads alone would not stop the load. The frame must look at the device status between
    // reads, or the remaining 106 would follow.
    EXPECT_EQ(calls.reads, 10) << "no read waits on a dead link";
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(955)});
    EXPECT_TRUE(frame->IsSessionLost());
    EXPECT_FALSE(frame->Menu().IsWindowVisible());
}

TEST_F(RcfgTest, HidingTheViewEndsTheSessionExceptInTheCornerOrWithTheMainWindow) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    const int width = GetSystemMetrics(SM_CXSCREEN);
    // A cursor position, the status that WM_SHOWWINDOW carries in its lParam, and whether this
    // hide should end the session.
    struct Case {
        QPoint cursor;
        UINT status;
        bool ends;
    };
    // The corner spans the last 100 columns and the top 30 rows: width - 100 and row 29 are
    // inside, width - 101 and row 30 are outside. Status 1 is sent when the parent is minimised, 0
    // when the window itself was hidden.
    const Case cases[] = {
        {QPoint(width - 50, 10), 0, false}, // the corner of the main window's buttons
        {QPoint(width - 100, 29), 0, false},
        {QPoint(width - 101, 10), 0, true}, // just outside it
        {QPoint(width - 50, 30), 0, true},
        {QPoint(300, 300), 1, false}, // hidden with its parent (minimised)
        {QPoint(300, 300), 0, true},
    };
    for (const Case& c : cases) {
        calls.calls.clear();
        QCursor::setPos(c.cursor);
        // The message is sent directly, so the window need not be shown again between the cases.
        // Later cases expect an exit call even though the third has already ended the session.
        frame->SendMessage(WM_SHOWWINDOW, FALSE, c.status);
        EXPECT_EQ(calls.Calls("ExitDVRConfig").size(), c.ends ? 1u : 0u)
            << c.cursor.x() << "," << c.cursor.y() << " status " << c.status;
    }
    EXPECT_TRUE(frame->IsSessionLost());
    // Apply after the hide: 954 and no row.
    frame->ShowDateTimePage();
    frame->m_dateTimePage.ApplyConfig();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(954)});
    EXPECT_TRUE(LogRows().empty());
}

// One expected menu. Entries not listed in hidden must be shown, so the test fails on an entry too
// many as well as on one too few. Kind 2 is an NVR, kind 0 a DVR.
struct MenuCase {
    uint8_t model;
    int kind;
    std::vector<int> hidden;
};

TEST_F(RcfgTest, TheMenuShowsAndPacksItsEntriesByModelAndKind) {
    const std::vector<int> dvrOnly = {IDC_MENU_LIVE,           IDC_MENU_VIDEO_CLOUD,
                                      IDC_MENU_RECORD_BITRATE, IDC_MENU_MOTION,
                                      IDC_MENU_VIDEO_LOSS,     IDC_MENU_SUB_STREAM};
    // The model decides about Spot and Snap, and 109 drops Sub Stream as well. Kind 2 takes away
    // the same six channel entries whatever the model: 108 hides one entry as a DVR and seven as
    // an NVR.
    const MenuCase cases[] = {
        {104, 0, {IDC_MENU_SPOT, IDC_MENU_SNAP}},
        {105, 0, {IDC_MENU_SPOT, IDC_MENU_SNAP}},
        {107, 0, {IDC_MENU_SPOT, IDC_MENU_SNAP}},
        {108, 0, {IDC_MENU_SNAP}},
        {109, 0, {IDC_MENU_SPOT, IDC_MENU_SUB_STREAM}},
        {128, 0, {IDC_MENU_SPOT}},
        {100, 0, {IDC_MENU_SPOT}},
        {108,
         2,
         {IDC_MENU_SNAP, IDC_MENU_LIVE, IDC_MENU_VIDEO_CLOUD, IDC_MENU_RECORD_BITRATE,
          IDC_MENU_MOTION, IDC_MENU_VIDEO_LOSS, IDC_MENU_SUB_STREAM}},
        {100,
         2,
         {IDC_MENU_LIVE, IDC_MENU_VIDEO_CLOUD, IDC_MENU_RECORD_BITRATE, IDC_MENU_MOTION,
          IDC_MENU_VIDEO_LOSS, IDC_MENU_SUB_STREAM}},
    };
    const int all[] = {1130, 1131, 1132, 1127, 1171, 1144, 1145, 1151, 1140, 1138, 1784, 1141, 1148,
                       1149, 1150, 1152, 1155, 1640, 1158, 1157, 1159, 1161, 1164, 1665, 2190};
    for (const MenuCase& c : cases) {
        // Resets model, kind and blocks in place for this pass. The frame of the previous pass was
        // destroyed at the end of the loop.
        calls = FakeConfigCalls();
        TwoDvrs(c.model, uint32_t(c.kind));
        MakeFrame();
        Open(101);
        CRemoteConfigMenu& m = frame->Menu();
        for (int id : all) {
            const bool hidden = std::find(c.hidden.begin(), c.hidden.end(), id) != c.hidden.end();
            EXPECT_EQ(m.IsEntryShown(id), !hidden)
                << "model " << int(c.model) << " kind " << c.kind << " entry " << id;
        }
        // Packed from the left: no shown entry of a row sits right of a gap.
        if (c.kind == 2) {
            // SavedRect(n) is the place of slot n in the full menu. Hidden entries give up their
            // slot, so with Live gone Spot moves up to slot 1, next to the main output.
            EXPECT_EQ(m.EntryRect(IDC_MENU_MAIN_MONITOR), m.SavedRect(0));
            EXPECT_EQ(m.EntryRect(IDC_MENU_SPOT), m.SavedRect(1));
            EXPECT_EQ(m.EntryRect(IDC_MENU_SNAP), m.SavedRect(6));
            EXPECT_EQ(m.EntryRect(IDC_MENU_OTHER_ALARM), m.SavedRect(8));
            EXPECT_EQ(m.EntryRect(IDC_MENU_MAIL), m.SavedRect(12));
        } else {
            // Audio follows Spot in the row. Among the DVR cases only 108 shows Spot, which puts
            // Audio in slot 3; elsewhere it moves up to 2.
            EXPECT_EQ(m.EntryRect(IDC_MENU_AUDIO), m.SavedRect(c.model == 108 ? 3 : 2));
            // Mail depends on Sub Stream alone, which 109 hides: slot 12 instead of 13. A hidden
            // Spot or Snap is in another row and does not shift it.
            EXPECT_EQ(m.EntryRect(IDC_MENU_MAIL), m.SavedRect(c.model == 109 ? 12 : 13));
        }
        frame.reset();
    }
}

TEST_F(RcfgTest, PopupsListTheirGroupsPagesAndRebootOnlyAfterAsking) {
    TwoDvrs(109, 2);
    MakeFrame();
    Open(101);
    frame->OnGroupMenu();
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0].size(), 9u) << "the group popup always lists nine groups";
    // Each popup line is recorded as the command id, a space and the text.
    EXPECT_EQ(popups[0][0], "32864 " + T(417));
    frame->ShowNetworkPage();
    frame->OnPageMenu();
    ASSERT_EQ(popups.size(), 2u);
    // 32950 is the command of Sub Stream, looked for by id so that the check does not depend on
    // the text.
    for (const std::string& item : popups[1])
        EXPECT_EQ(item.find("32950"), std::string::npos) << "no Sub Stream on an NVR";
    frame->ShowSensorAlarmPage();
    frame->OnPageMenu();
    EXPECT_EQ(popups[2].size(), 2u) << "Sensor and Other Alarm on an NVR";

    // The popup's reboot and the Reboot caption ask first; Cancel sends nothing.
    answers = {IDCANCEL, IDOK, IDOK};
    // Each question takes the next of the three answers. This one takes Cancel, so the command
    // must end without a call and without a new page pair.
    frame->SendMessage(WM_COMMAND, 33038, 0);
    EXPECT_TRUE(calls.Calls("RebootDVR").empty());
    frame->SendMessage(WM_COMMAND, 33038, 0);
    EXPECT_EQ(calls.Calls("RebootDVR").size(), 1u);
    // Reboot counts as page 2 of group 12 although it has no window. The pair is kept so that a
    // click on the page caption repeats the question.
    EXPECT_EQ(frame->CurrentGroup(), 12);
    EXPECT_EQ(frame->CurrentPage(), 2);
    frame->SendMessage(WM_COMMAND, IDC_RCFG_PAGE_CAPTION, 0); // (12, 2) asks again
    EXPECT_EQ(calls.Calls("RebootDVR").size(), 2u);
    EXPECT_EQ(questions, (std::vector<std::string>{T(139), T(139), T(139)}));
    // The menu entry asks in the menu, then the frame reboots at once.
    answers = {IDOK};
    frame->Menu().OnEntry(IDC_MENU_REBOOT);
    // The menu has already asked, so the frame must not ask again: three reboots in all, and four
    // questions including the cancelled one.
    EXPECT_EQ(calls.Calls("RebootDVR").size(), 3u);
    EXPECT_EQ(questions.size(), 4u);
}

TEST_F(RcfgTest, AVetoOfTheMainOutputPageKeepsPageAndPair) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    frame->ShowMainMonitorPage();
    ASSERT_TRUE(frame->m_mainMonitorPage.IsWindowVisible());
    // From here on the page refuses to be left, as a page does when the user declines its prompt.
    frame->m_mainMonitorPage.SetLeaveAnswer(FALSE);
    frame->ShowSpotPage();
    EXPECT_TRUE(frame->m_mainMonitorPage.IsWindowVisible());
    // The window handle is tested first, because a page that was not shown yet may have no window.
    EXPECT_FALSE(frame->m_spotPage.GetSafeHwnd() && frame->m_spotPage.IsWindowVisible());
    // Group and page must stay as they were. Otherwise the captions would name a page that is not
    // on screen.
    EXPECT_EQ(frame->CurrentGroup(), 2);
    EXPECT_EQ(frame->CurrentPage(), 2);
    frame->ShowNetworkPage();
    EXPECT_TRUE(frame->m_mainMonitorPage.IsWindowVisible());
    EXPECT_FALSE(frame->m_networkPage.GetSafeHwnd() && frame->m_networkPage.IsWindowVisible());
    EXPECT_FALSE(frame->HideAllPages());
    EXPECT_TRUE(frame->m_mainMonitorPage.IsWindowVisible());
    // One prompt each for the switch to Spot, the full switch to Network and HideAllPages. Each
    // attempt asks again, as the veto is not remembered.
    EXPECT_EQ(frame->m_mainMonitorPage.LeavePrompts(), 3);
    frame->ShowMailPage(); // another group's switch never asks it
    EXPECT_EQ(frame->m_mainMonitorPage.LeavePrompts(), 3);
    frame->m_mainMonitorPage.SetLeaveAnswer(TRUE);
    frame->ShowSpotPage();
    EXPECT_FALSE(frame->m_mainMonitorPage.IsWindowVisible());
    EXPECT_TRUE(frame->m_spotPage.IsWindowVisible());
    EXPECT_EQ(frame->CurrentPage(), 3);
    // The fourth prompt is the one that was accepted.
    EXPECT_EQ(frame->m_mainMonitorPage.LeavePrompts(), 4);
}

TEST_F(RcfgTest, AGroupSwitchHidesOnlyItsListedPages) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    frame->ShowSystemPage();
    frame->ShowDdnsPage(); // Network group: does not list System
    // System stays visible underneath because the switch to DDNS hides only the pages its own
    // group lists.
    EXPECT_TRUE(frame->m_systemPage.IsWindowVisible()) << "only a full switch hides every page";
    frame->ShowNetworkPage(); // full switch
    EXPECT_FALSE(frame->m_systemPage.IsWindowVisible());
    EXPECT_FALSE(frame->m_ddnsPage.IsWindowVisible());
    frame->ShowDateTimePage();
    // A page and the menu are not shown together: opening a page hides the menu, and the root
    // caption below does the reverse.
    EXPECT_FALSE(frame->Menu().IsWindowVisible());
    EXPECT_EQ(frame->CurrentGroup(), 1);
    EXPECT_EQ(frame->CurrentPage(), 2);
    EXPECT_EQ(frame->GetDlgItem(IDC_RCFG_PAGE_CAPTION)->GetWindowTextString(), T(459));
    frame->SendMessage(WM_COMMAND, IDC_RCFG_ROOT_CAPTION, 0);
    EXPECT_TRUE(frame->Menu().IsWindowVisible());
    EXPECT_FALSE(frame->m_dateTimePage.IsWindowVisible());
}

TEST_F(RcfgTest, AfterAnImportNothingIsShown) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    frame->ShowImportExportPage();
    EXPECT_TRUE(frame->m_importExportPage.IsWindowVisible());
    RcfgFilePath file;
    std::snprintf(file.path, sizeof file.path, "/tmp/config.bin");
    answers = {IDOK};
    // wParam 0 imports a file into the device and 1 exports one. The record is passed by pointer,
    // which is fine for SendMessage because it returns after handling.
    frame->SendMessage(WM_RCFG_CONFIG_FILE, 0, reinterpret_cast<LPARAM>(&file));
    EXPECT_EQ(questions, std::vector<std::string>{T(1123)});
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(277)});
    // A successful import restarts the device without a second question; the one confirmation
    // before it covers both.
    EXPECT_EQ(calls.Calls("RebootDVR").size(), 1u);
    // Neither page may have reappeared. System may have no window at all here, hence the handle
    // check in the loop.
    for (CDvrConfigPage* p : {static_cast<CDvrConfigPage*>(&frame->m_importExportPage),
                              static_cast<CDvrConfigPage*>(&frame->m_systemPage)})
        EXPECT_FALSE(p->GetSafeHwnd() && p->IsWindowVisible());
    EXPECT_FALSE(frame->Menu().IsWindowVisible());
    EXPECT_FALSE(frame->GetDlgItem(IDC_RCFG_ROOT_CAPTION)->IsWindowVisible());
}

TEST_F(RcfgTest, ConfigurationFileFlows) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    RcfgFilePath empty;
    // The path is empty, so the message ends before the question. The count of one below belongs
    // to the cancelled import.
    frame->SendMessage(WM_RCFG_CONFIG_FILE, 0, reinterpret_cast<LPARAM>(&empty));
    RcfgFilePath file;
    std::snprintf(file.path, sizeof file.path, "/tmp/c.bin");
    answers = {IDCANCEL};
    frame->SendMessage(WM_RCFG_CONFIG_FILE, 0, reinterpret_cast<LPARAM>(&file));
    EXPECT_EQ(questions.size(), 1u) << "an empty path asks nothing";
    EXPECT_TRUE(calls.Calls("SetConfigFile").empty());
    // Makes both directions fail: the import then reports 278 and the export 276. The export after
    // the reset to 1 succeeds with 275.
    calls.fileAnswer = 0;
    frame->SendMessage(WM_RCFG_CONFIG_FILE, 0, reinterpret_cast<LPARAM>(&file));
    frame->SendMessage(WM_RCFG_CONFIG_FILE, 1, reinterpret_cast<LPARAM>(&file));
    calls.fileAnswer = 1;
    frame->SendMessage(WM_RCFG_CONFIG_FILE, 1, reinterpret_cast<LPARAM>(&file));
    EXPECT_EQ(TakeBoxes(), (std::vector<std::string>{T(278), T(276), T(275)}));
    EXPECT_TRUE(calls.Calls("RebootDVR").empty()) << "a failed import restarts nothing";
    // The frame checks the size field before it uses the record. Together with the null pointer
    // below, this covers messages that do not carry a proper record.
    RcfgFilePath wrongSize;
    wrongSize.size = 3;
    frame->SendMessage(WM_RCFG_CONFIG_FILE, 1, reinterpret_cast<LPARAM>(&wrongSize));
    frame->SendMessage(WM_RCFG_CONFIG_FILE, 1, 0);
    // The failed and the successful export. The wrong size and the null pointer added no call.
    EXPECT_EQ(calls.Calls("GetConfigFile").size(), 2u) << "records of another size are ignored";
}

TEST_F(RcfgTest, PasswordChangeAnswersAndTheRecordIsNotKept) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    frame->ShowEditAccountPage();
    frame->SendMessage(WM_COMMAND, IDC_RCFG_CHANGE_PASSWORD, 0);
    ASSERT_TRUE(frame->m_passwordPage.IsWindowVisible());
    // 13 and 0 have texts of their own, and the other answers share 283. Success comes last
    // because it closes the password page that the earlier cases need.
    const std::pair<int32_t, int> cases[] = {{13, 285}, {-1, 283}, {5, 283}, {0, 284}};
    RcfgPasswordChange change;
    std::memcpy(change.record, "old-secret", 10);
    // The 72-byte record is split in half: the old password starts at byte 0, the new one at byte
    // 36.
    std::memcpy(change.record + 36, "new-secret", 10);
    for (const auto& [answer, text] : cases) {
        calls.passwordAnswer = answer;
        // Posted, so the frame reads the record only while ProcessPendingMessages runs. It is
        // declared outside the loop and is still alive then.
        frame->PostMessage(WM_RCFG_CHANGE_PASSWORD, 0, reinterpret_cast<LPARAM>(&change));
        ProcessPendingMessages();
        EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(text)}) << answer;
        // Only answer 0 leaves the page. After a failure it stays open so that the user can try
        // again.
        EXPECT_EQ(frame->m_passwordPage.IsWindowVisible(), answer != 0) << answer;
    }
    EXPECT_TRUE(frame->m_accountPage.IsWindowVisible());
    ASSERT_EQ(calls.Calls("ModifyPassword").size(), 4u);
    EXPECT_EQ(calls.Calls("ModifyPassword")[0].data.size(), 72u);
    EXPECT_EQ(std::memcmp(calls.Calls("ModifyPassword")[0].data.data(), "old-secret", 10), 0);
}

TEST_F(RcfgTest, MotionAreaEditorStartSaveAndBack) {
    TwoDvrs();
    Bytes record(RcfgMotionRecord::kRecordSize, 0);
    // Row 0 starts at byte 16 and takes 22 bits, low byte first. FF 00 FF becomes 0x3F00FF,
    // because the upper two bits of the third byte are dropped.
    record[16] = 0xFF;
    record[18] = 0xFF; // only 6 bits of the third byte count
    calls.channelBlocks[DVRCFG_MOTION] = record;
    // The cached block holds four channel records. The save for channel 2 further down needs its
    // record to exist there, or it could not be updated.
    calls.SetBlock(101, DVRCFG_MOTION, Bytes(4 * RcfgMotionRecord::kRecordSize, 0));
    MakeFrame();
    Open(101);
    frame->OnMotionAlarmPage();
    RcfgMotionAreaStart start;
    start.enable = 1;
    start.delay = 300;

    // A preview that does not start: the editor is closed, the motion page is back.
    frame->m_motionEditor.SetPreviewAnswer(FALSE);
    // wParam is the channel. The editor is tried first without a preview, and the failure must
    // bring back both the motion page and its captions.
    frame->SendMessage(WM_RCFG_EDIT_MOTION_AREA, 2, reinterpret_cast<LPARAM>(&start));
    EXPECT_TRUE(frame->m_motionPage.IsWindowVisible());
    EXPECT_EQ(frame->GetDlgItem(IDC_RCFG_GROUP_CAPTION)->GetWindowTextString(), T(426));
    EXPECT_EQ(frame->GetDlgItem(IDC_RCFG_PAGE_CAPTION)->GetWindowTextString(), T(427));

    frame->m_motionEditor.SetPreviewAnswer(TRUE);
    frame->SendMessage(WM_RCFG_EDIT_MOTION_AREA, 2, reinterpret_cast<LPARAM>(&start));
    EXPECT_TRUE(frame->m_motionEditor.IsWindowVisible());
    EXPECT_FALSE(frame->m_motionPage.IsWindowVisible());
    EXPECT_EQ(frame->m_motionEditor.PreviewDevice(), 101u);
    EXPECT_EQ(frame->m_motionEditor.PreviewChannel(), 2);
    // Delay comes from the start message while the area comes from the channel read, so the editor
    // combines two sources.
    EXPECT_EQ(frame->m_motionEditor.Delay(), 300);
    EXPECT_EQ(frame->m_motionEditor.Row(0), 0x3F00FFu);

    // Saving: the device's answer is shown on failure, and the cache follows a success.
    RcfgMotionRecord save;
    save.record[4] = 1;
    save.record[20] = 0x77;
    // With a refused write the cache must keep the old record. Byte 20 of channel 2 is at 2 * 2056
    // + 20 = 4132 and stays 0.
    calls.setAnswer = 0;
    // save is read when the queue is processed, so it must live until ProcessPendingMessages
    // returns.
    frame->PostMessage(WM_RCFG_SAVE_MOTION_AREA, 0, reinterpret_cast<LPARAM>(&save));
    ProcessPendingMessages();
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(550)});
    uint32_t size = 0;
    EXPECT_EQ(frame->GetCurrentBlock(DVRCFG_MOTION, &size)[2 * 2056 + 20], 0);
    calls.setAnswer = 1;
    frame->PostMessage(WM_RCFG_SAVE_MOTION_AREA, 0, reinterpret_cast<LPARAM>(&save));
    ProcessPendingMessages();
    EXPECT_TRUE(TakeBoxes().empty());
    const uint8_t* cached = frame->GetCurrentBlock(DVRCFG_MOTION, &size);
    EXPECT_EQ(cached[2 * 2056 + 20], 0x77) << "channel 2's record is the saved one";
    // The same byte of channel 0. It would change if the record had been written to the start of
    // the block and not to its channel's place.
    EXPECT_EQ(cached[20], 0);
    ASSERT_EQ(calls.Calls("SetDVRConfig").size(), 2u);
    // The write names the channel and sends one record, not the table of four.
    EXPECT_EQ(calls.Calls("SetDVRConfig")[1].channel, 2);

    frame->SendMessage(WM_RCFG_MOTION_AREA_BACK, 0, 0);
    EXPECT_TRUE(frame->m_motionPage.IsWindowVisible());
    // Tells the page that it is shown again after editing. Opening it in the normal way clears the
    // mark, as the check after OnMotionAlarmPage shows.
    EXPECT_TRUE(frame->m_motionPage.IsReturnFromEditor());
    frame->OnMotionAlarmPage();
    EXPECT_FALSE(frame->m_motionPage.IsReturnFromEditor());
    EXPECT_GE(frame->m_motionEditor.PreviewStops(), 1);
}

TEST_F(RcfgTest, ASnapshotThatCannotBeTakenLeavesTheEditorAlone) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    // Sent with lParam 0 and then 1. In neither case may an editor be given a snapshot.
    frame->SendMessage(WM_RCFG_CAPTURE_PICTURE, 0, 0);
    frame->SendMessage(WM_RCFG_CAPTURE_PICTURE, 0, 1);
    EXPECT_EQ(frame->m_motionEditor.Snapshots(), 0);
    EXPECT_EQ(frame->m_coverEditor.Snapshots(), 0);
}

TEST_F(RcfgTest, CoverEditorAndLinkageBack) {
    TwoDvrs();
    // Served for any channel, without a header, as channel reads are.
    calls.channelBlocks[DVRCFG_PRIVACY_MASKS] = Bytes(68, 1);
    MakeFrame();
    Open(101);
    frame->ShowCoverSetupPage();
    // As with the motion editor, a preview that does not start must leave the setup page on
    // screen.
    frame->m_coverEditor.SetPreviewAnswer(FALSE);
    frame->PostMessage(WM_RCFG_EDIT_COVER_AREA, 1, 0);
    ProcessPendingMessages();
    EXPECT_TRUE(frame->m_coverSetupPage.IsWindowVisible());
    frame->m_coverEditor.SetPreviewAnswer(TRUE);
    frame->PostMessage(WM_RCFG_EDIT_COVER_AREA, 1, 0);
    ProcessPendingMessages();
    EXPECT_TRUE(frame->m_coverEditor.IsWindowVisible());
    // The area read from the device has reached the editor, so the user starts from the current
    // masks.
    EXPECT_TRUE(frame->m_coverEditor.HasArea());
    EXPECT_FALSE(frame->m_coverSetupPage.IsWindowVisible());

    frame->ShowSensorAlarmPage();
    frame->SendMessage(WM_COMMAND, IDC_RCFG_ALARM_LINKAGE, 0);
    EXPECT_TRUE(frame->m_linkagePage.IsWindowVisible());
    EXPECT_FALSE(frame->m_sensorPage.IsWindowVisible());
    // This numbering differs from that of the back message: the sensor page is kind 1 here, while
    // wParam 0 returns to it below.
    EXPECT_EQ(frame->AlarmPageKind(), 1);
    frame->PostMessage(WM_RCFG_ALARM_LINKAGE_BACK, 2, 0);
    ProcessPendingMessages();
    EXPECT_TRUE(frame->m_linkagePage.IsWindowVisible()) << "2 changes nothing";
    // The message alone decides where to go: 1 shows the motion page although the linkage page was
    // opened from the sensor page.
    frame->PostMessage(WM_RCFG_ALARM_LINKAGE_BACK, 1, 0);
    ProcessPendingMessages();
    EXPECT_TRUE(frame->m_motionPage.IsWindowVisible());
    EXPECT_FALSE(frame->m_linkagePage.IsWindowVisible());
    frame->PostMessage(WM_RCFG_ALARM_LINKAGE_BACK, 0, 0);
    ProcessPendingMessages();
    EXPECT_TRUE(frame->m_sensorPage.IsWindowVisible());
    EXPECT_FALSE(frame->m_motionPage.IsWindowVisible());
}

TEST_F(RcfgTest, AccountEditorOpensOnlyForAWholeTable) {
    TwoDvrs();
    MakeFrame();
    Open(101);
    frame->ShowEditAccountPage();
    std::vector<uint8_t> table(RcfgAccountRequest::kTableSize);
    RcfgAccountRequest request;
    // The request only points to the table, so the vector has to outlive the messages. They are
    // sent, not posted, and are done when SendMessage returns.
    request.table = table.data();
    request.tableSize = uint32_t(table.size());
    request.index = 3;
    EXPECT_EQ(frame->SendMessage(WM_RCFG_ADD_ACCOUNT, 0, reinterpret_cast<LPARAM>(&request)), 1);
    // Adding opens the editor in mode 1, modifying in mode 0. The index says which row of the
    // table is loaded.
    EXPECT_EQ(frame->m_accountEditor.Mode(), 1);
    EXPECT_EQ(frame->m_accountEditor.LoadedIndex(), 3);
    EXPECT_TRUE(frame->m_accountEditor.IsWindowVisible());
    EXPECT_FALSE(frame->m_accountPage.IsWindowVisible());
    // The OK button of the editor saves through the account page, so the refusal is scripted
    // there. The editor stays open and the input is not lost.
    frame->m_accountPage.SetSaveAnswer(FALSE);
    frame->SendMessage(WM_COMMAND, IDC_RCFG_ACCOUNT_EDITOR_OK, 0);
    EXPECT_TRUE(frame->m_accountEditor.IsWindowVisible()) << "a refused save stays";
    frame->m_accountPage.SetSaveAnswer(TRUE);
    frame->SendMessage(WM_COMMAND, IDC_RCFG_ACCOUNT_EDITOR_OK, 0);
    EXPECT_TRUE(frame->m_accountPage.IsWindowVisible());
    // The list is filled again once, after the accepted save; the refused one did not refresh it.
    EXPECT_EQ(frame->m_accountPage.Fills(), 1);

    // The editor cannot load the row. The mode has already been set to 0 by then, but the message
    // answers 0 and the account page stays on screen.
    frame->m_accountEditor.SetLoadAnswer(FALSE);
    EXPECT_EQ(frame->SendMessage(WM_RCFG_MODIFY_ACCOUNT, 0, reinterpret_cast<LPARAM>(&request)), 0);
    EXPECT_EQ(frame->m_accountEditor.Mode(), 0);
    EXPECT_TRUE(frame->m_accountPage.IsWindowVisible());
    // Loading would succeed again, so the refusal can only come from the table size.
    request.tableSize = 100;
    frame->m_accountEditor.SetLoadAnswer(TRUE);
    EXPECT_EQ(frame->SendMessage(WM_RCFG_MODIFY_ACCOUNT, 0, reinterpret_cast<LPARAM>(&request)), 0)
        << "a short table is refused";
}

} // namespace
} // namespace rcfg_tests
