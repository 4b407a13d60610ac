// The camera side of the configuration view on a scripted camera: the model
// predicates and the menu's layout, opening a camera (rights, connection,
// model, the 27 reads with progress, a camera that drops), the page-show
// routines and the breadcrumb, and the copies the pages hand back.
#include "IpcFixture.h"

#include "orvo/rcfg/ipcpages/IpcCameraModels.h"

#include <set>

namespace rcfg_tests {
namespace {

TEST(IpcCameraModelsTest, DomeAndLinkageCodes) {
    // 0xA12 and 0xA22 are domes without linkage, so the two predicates must differ on them.
    const std::set<uint32_t> domes = {0xA10, 0xA11, 0xA12, 0xA20, 0xA21, 0xA22};
    const std::set<uint32_t> linkage = {0xA10, 0xA11, 0xA20, 0xA21};
    std::vector<uint32_t> codes = {0, 0xC10, 0xFFFFFFFF};
    // The range runs from one below the first dome code to one above the last, so both borders and
    // the gap 0xA13 to 0xA1F are tried, along with the three far-off codes above.
    for (uint32_t m = 0xA0F; m <= 0xA23; ++m)
        codes.push_back(m);
    for (uint32_t m : codes) {
        EXPECT_EQ(IsPtzDomeModel(m), domes.count(m) == 1) << std::hex << m;
        EXPECT_EQ(IsPtzLinkageModel(m), linkage.count(m) == 1) << std::hex << m;
    }
}

class IpcFrameTest : public IpcTest {};

// Calls the layout directly, with no camera opened, and runs the models one after another on the
// same menu. A label shown for one model must therefore be hidden again by the next, not just left
// alone.
TEST_F(IpcFrameTest, MenuLayoutByModel) {
    MakeFrame();
    CRemoteIPCMenu& menu = frame->IpcMenu();
    const std::vector<int> modelLabels = {IDC_IPC_MENU_WIFI,           IDC_IPC_MENU_PTZ,
                                          IDC_IPC_MENU_COLOR_TO_BLACK, IDC_IPC_MENU_ISP,
                                          IDC_IPC_MENU_IR_LAMP,        IDC_IPC_MENU_PIR,
                                          IDC_IPC_MENU_ISP_DOME,       IDC_IPC_MENU_PTZ_ADVANCE};
    struct Case {
        uint32_t model;
        std::set<int> shown;
    };
    // The order of the cases counts: 0xA21 moves the IR label and the two models after it hide
    // that label again, which the checks after the loop depend on.
    const Case cases[] = {
        {0xA12, {IDC_IPC_MENU_ISP_DOME, IDC_IPC_MENU_PTZ_ADVANCE}},
        {0xA21, {IDC_IPC_MENU_ISP_DOME, IDC_IPC_MENU_PTZ_ADVANCE, IDC_IPC_MENU_IR_LAMP}},
        {0xC10,
         {IDC_IPC_MENU_PIR, IDC_IPC_MENU_COLOR_TO_BLACK, IDC_IPC_MENU_WIFI, IDC_IPC_MENU_PTZ,
          IDC_IPC_MENU_ISP}},
        {0xA13,
         {IDC_IPC_MENU_WIFI, IDC_IPC_MENU_PTZ, IDC_IPC_MENU_ISP, IDC_IPC_MENU_COLOR_TO_BLACK}},
    };
    // Taken before the first layout, as the place to compare with once the label has moved.
    const CRect irHome = menu.LabelRect(IDC_IPC_MENU_IR_LAMP);
    for (const Case& c : cases) {
        menu.LayoutForDeviceType(c.model);
        // Each model label is checked both ways, so one shown by mistake fails just as a missing
        // one does.
        for (int id : modelLabels)
            EXPECT_EQ(menu.IsLabelShown(id), c.shown.count(id) == 1)
                << std::hex << c.model << std::dec << " label " << id;
        // The time label does not depend on the model and must survive every layout.
        EXPECT_TRUE(menu.IsLabelShown(IDC_IPC_MENU_TIME));
    }
    // The IR label took Color to Black's place for 0xA21 and keeps it, hidden.
    EXPECT_NE(irHome, menu.LabelRect(IDC_IPC_MENU_IR_LAMP));
    EXPECT_EQ(menu.LabelRect(IDC_IPC_MENU_COLOR_TO_BLACK), menu.LabelRect(IDC_IPC_MENU_IR_LAMP));
    EXPECT_FALSE(menu.IsLabelShown(IDC_IPC_MENU_IR_LAMP));
}

// The right is tested before anything else: without it the user gets text 889 and the scripted
// device records no call at all, not even a connection check.
TEST_F(IpcFrameTest, NoRightTouchesNothing) {
    Cameras(0x600);
    MakeFrame();
    CurrentUserRecord user;
    // GetRecord fills a local record, so the cleared right takes effect when SetRecord writes it
    // back.
    CurrentUser::Instance()->GetRecord(&user);
    user.User_Right &= ~RIGHT_REMOTE_CONFIG;
    CurrentUser::Instance()->SetRecord(user);
    EXPECT_FALSE(OpenCamera());
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(889)});
    EXPECT_TRUE(calls.calls.empty());
    EXPECT_EQ(frame->IpcDevice(), 0u);
}

// The DVR session is given up even though the camera then proves unreachable, so the user ends
// with neither device open. Compare the next test, where the session survives.
TEST_F(IpcFrameTest, OfflineCameraEndsTheDvrSession) {
    TwoDvrs();
    Cameras(0x600);
    MakeFrame();
    Open(101);
    ASSERT_EQ(frame->SessionDevice(), 101u);
    // Set after the DVR is open, and the calls and boxes so far are dropped, so what is checked
    // below comes from the camera opening alone.
    calls.status[kCam] = 0;
    calls.calls.clear();
    TakeBoxes();
    EXPECT_FALSE(OpenCamera());
    ASSERT_EQ(calls.Calls("ExitDVRConfig").size(), 1u);
    EXPECT_EQ(calls.Calls("ExitDVRConfig")[0].node, 101u);
    EXPECT_TRUE(frame->IsSessionLost());
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(955)});
}

// The camera is online here but its capability block can't be read. The opening stops without a
// box, before any configuration read and before the DVR session is ended, and the model code stays
// 0.
TEST_F(IpcFrameTest, FailedCapabilityReadIsSilentAndKeepsTheDvrSession) {
    TwoDvrs();
    Cameras(0xA21);
    MakeFrame();
    Open(101);
    TakeBoxes();
    calls.calls.clear();
    calls.capabilityAnswer = -1;
    EXPECT_FALSE(OpenCamera());
    EXPECT_TRUE(TakeBoxes().empty());
    EXPECT_TRUE(calls.Calls("ExitDVRConfig").empty());
    EXPECT_FALSE(frame->IsSessionLost());
    EXPECT_TRUE(ReadItems().empty());
    EXPECT_EQ(frame->IpcCopies().modelCode, 0u);
}

TEST_F(IpcFrameTest, ReadOrderAndProgressByModel) {
    // Step i of 27 gives i * 100 / 27 rounded down: step 1 is 3, step 4 is 14 (from 14.8) and step
    // 27 is 100. The list is the same for each model, although a dome has 23 block reads and 0x600
    // has 25.
    const std::vector<int> progress = {3,  7,  11, 14, 18, 22, 25, 29, 33, 37, 40, 44, 48, 51,
                                       55, 59, 62, 66, 70, 74, 77, 81, 85, 88, 92, 96, 100};
    struct Case {
        uint32_t model;
        // The blocks expected between 0xB308 and 0xB501: one for a dome, three for a plain camera.
        std::vector<uint32_t> isp;
        // The block expected between 0xB501 and 0xB060. It follows linkage rather than the dome
        // test, so the dome 0xA12 reads 0xB009 like a plain camera.
        uint32_t ptz;
    };
    const Case cases[] = {{0xA21, {0xB401}, 0xB404},
                          {0xA12, {0xB401}, 0xB009},
                          {0xA10, {0xB401}, 0xB404},
                          {0x600, {0xB06B, 0xB412, 0xB413}, 0xB009}};
    // The nodes and their blocks are set up once; inside the loop just the model in the capability
    // block changes, and it takes effect at the next opening.
    Cameras(0x600);
    MakeFrame();
    for (const Case& c : cases) {
        SetModel(c.model);
        calls.calls.clear();
        ASSERT_TRUE(OpenCamera()) << std::hex << c.model;
        std::vector<uint32_t> expected = {0xB00E, 0xB024, 0xB09A, 0xB005, 0xB061, 0xB015, 0xB00A,
                                          0xB011, 0xB025, 0xB014, 0xB06A, 0xB018, 0xB01C, 0xB026,
                                          0xB00C, 0xB007, 0xB019, 0xB02B, 0xB308};
        expected.insert(expected.end(), c.isp.begin(), c.isp.end());
        expected.insert(expected.end(), {0xB501, c.ptz, 0xB060});
        EXPECT_EQ(ReadItems(), expected) << std::hex << c.model;
        EXPECT_EQ(frame->LoadProgress(), progress);
        EXPECT_EQ(frame->IpcDevice(), kCam);
        EXPECT_EQ(frame->IpcCopies().modelCode, c.model);
        EXPECT_EQ(frame->IsCurrentIpcPtzDome(), IsPtzDomeModel(c.model) ? TRUE : FALSE);
    }
    EXPECT_TRUE(TakeBoxes().empty());
    // The copies hold the camera's blocks at their places.
    const IpcConfigCopies& c = frame->IpcCopies();
    // The record copy is laid out as 4 bytes, the 228 of 0xB00A, then the 16 of 0xB015, 248 in
    // all. The two blocks are read in the opposite order, so their place in the copy does not
    // follow the read order.
    EXPECT_EQ(Bytes(c.record.begin() + 4, c.record.begin() + 232), Pattern(0xB00A, 228));
    EXPECT_EQ(Bytes(c.record.begin() + 232, c.record.end()), Pattern(0xB015, 16));
    EXPECT_EQ(Bytes(c.time.begin() + 4, c.time.begin() + 48), Pattern(0xB061, 44));
    // The clock starts right behind the 44-byte block, at 4 + 44 = 48, and its first word is the
    // year. The word in front of the block stays 0.
    EXPECT_EQ(Word(Of(c.time), 48), 2026u);
    EXPECT_EQ(Word(Of(c.time), 0), 0u);
    // Block 0xB09A fills the last 20 of the copy's 60 bytes.
    EXPECT_EQ(Bytes(c.encodeStreams.begin() + 40, c.encodeStreams.end()), Pattern(0xB09A, 20));
}

// A failed block read is not a failed opening: the menu is still shown, no box appears, and the
// pages get zeroes. This holds while the capability block is readable, since the model comes from
// there.
TEST_F(IpcFrameTest, EveryReadFailingStillOpensWithZeroedCopies) {
    Cameras(0x600);
    MakeFrame();
    // A first, good opening fills the copies. Without it the zeroes below could simply be the
    // initial state rather than proof that old data was cleared.
    ASSERT_TRUE(OpenCamera());
    // With no stored blocks left the configuration reads have nothing to return; the next three
    // lines make the clock, version and user queries fail as well.
    calls.current.clear();
    calls.clockAnswer = 0;
    calls.libraryAnswer = -1;
    calls.userAnswer = -1;
    ASSERT_TRUE(OpenCamera());
    const IpcConfigCopies& c = frame->IpcCopies();
    const auto zero = [](const auto& a) {
        return std::all_of(a.begin(), a.end(), [](uint8_t b) { return b == 0; });
    };
    EXPECT_TRUE(zero(c.network) && zero(c.time) && zero(c.record) && zero(c.isp) && zero(c.pir) &&
                zero(c.runState) && zero(c.version) && zero(c.encodeStreams) && zero(c.ptz));
    // The query answered -1, yet the count must be 0, because a negative one would reach the users
    // page as a list length.
    EXPECT_EQ(c.userCount, 0);
    EXPECT_TRUE(TakeBoxes().empty());
}

TEST_F(IpcFrameTest, UserQueryIsBoundedTo1024Records) {
    Cameras(0x600);
    MakeFrame();
    calls.users.resize(3);
    calls.users[2].bytes[0] = 7;
    ASSERT_TRUE(OpenCamera());
    EXPECT_EQ(frame->IpcCopies().userCount, 3);
    EXPECT_EQ(frame->IpcCopies().userRecords[2].bytes[0], 7);
    // The call record keeps the query's record limit in its channel field.
    EXPECT_EQ(calls.Calls("kv_net_queryUserInfo")[0].channel, 1024);
    // The answer claims more records than were asked for. The count has to be cut to 1024, or
    // readers would run past the records the query was limited to.
    calls.userAnswer = 5000;
    ASSERT_TRUE(OpenCamera());
    EXPECT_EQ(frame->IpcCopies().userCount, 1024);
}

// A plain camera's opening does not read the dome block, so the ispDome copy keeps what the
// previous camera left there while the isp copy is replaced. That copy belongs to the open camera
// just when its model is a dome.
TEST_F(IpcFrameTest, DomeThenPlainKeepsTheDomeIspBlock) {
    Cameras(0xA20);
    MakeFrame();
    ASSERT_TRUE(OpenCamera(kCam));
    const Bytes dome = Of(frame->IpcCopies().ispDome);
    SetModel(0x600);
    ASSERT_TRUE(OpenCamera(kOther));
    EXPECT_EQ(Of(frame->IpcCopies().ispDome), dome);
    // The second camera's blocks are salted with 0x40, so the source can be told apart: the first
    // byte is 0x6B + 0x40 = 0xAB for kOther and would be 0x6B for kCam.
    EXPECT_EQ(Bytes(frame->IpcCopies().isp.begin(), frame->IpcCopies().isp.begin() + 32),
              Pattern(0xB06B, 32, 0x40));
}

// The connection is checked between the reads, not just at the start. The fifth read is still
// recorded, the sixth is never sent, and the half-read camera is not taken as the open one.
TEST_F(IpcFrameTest, CameraDroppingDuringTheReadsStopsAt955) {
    Cameras(0x600);
    MakeFrame();
    int n = 0;
    // The hook runs inside the read, so the status drops during the fifth one, whichever block
    // that is.
    calls.onRead = [&](uint32_t node, uint32_t, int32_t) {
        if (++n == 5)
            calls.status[node] = 0;
    };
    EXPECT_FALSE(OpenCamera());
    EXPECT_EQ(ReadItems().size(), 5u);
    EXPECT_EQ(TakeBoxes(), std::vector<std::string>{T(955)});
    EXPECT_EQ(frame->IpcDevice(), 0u);
    EXPECT_FALSE(frame->IpcMenu().IsWindowVisible());
}

TEST_F(IpcFrameTest, ShowRoutinesPlaceHandOverAndSetCaptions) {
    Cameras(0xA21);
    MakeFrame();
    ASSERT_TRUE(OpenCamera());
    // Handed over before the window exists.
    EXPECT_FALSE(frame->m_ipcTimePage.GetSafeHwnd());
    frame->SendMessage(WM_RCFG_IPC_SHOW_TIME, 0, 0);
    // One show hands the copy over once, so a page is not filled a second time when its window is
    // created.
    EXPECT_EQ(frame->m_ipcTimePage.SetConfigCalls(), 1);
    EXPECT_EQ(frame->m_ipcTimePage.Copy(), Of(frame->IpcCopies().time));
    struct Place {
        UINT message;
        CWnd* page;
        CPoint offset;
    };
    // The common page origin in the frame's client area, to which each page adds its own offset:
    // the time page lands at (400, 60) and the record page at (300, 40).
    const CPoint origin(370, 40);
    const Place places[] = {{WM_RCFG_IPC_SHOW_DISK, &frame->m_ipcDiskPage, {0, 0}},
                            {WM_RCFG_IPC_SHOW_RECORD, &frame->m_ipcRecordPage, {-70, 0}},
                            {WM_RCFG_IPC_SHOW_TIME, &frame->m_ipcTimePage, {30, 20}},
                            {WM_RCFG_IPC_SHOW_MOTION, &frame->m_ipcMotionPage, {-30, -10}},
                            {WM_RCFG_IPC_SHOW_ENCODE, &frame->m_ipcEncodePage, {20, 0}},
                            {WM_RCFG_IPC_SHOW_VERSION, &frame->m_ipcVersionPage, {-30, 0}}};
    for (const Place& p : places) {
        frame->SendMessage(p.message, 0, 0);
        CRect r;
        p.page->GetWindowRect(&r);
        // GetWindowRect gives screen coordinates, so they are converted before the comparison;
        // otherwise the result would depend on where the frame stands.
        frame->ScreenToClient(&r);
        EXPECT_EQ(r.TopLeft(), origin + p.offset) << p.message - WM_USER;
        // One visible page after each message shows that the page before it was hidden.
        EXPECT_EQ(VisiblePages().size(), 1u);
        EXPECT_FALSE(frame->IpcMenu().IsWindowVisible());
    }
    EXPECT_EQ(frame->m_ipcEncodePage.StreamCount(), 3);
    EXPECT_EQ(frame->m_ipcEncodePage.DeviceType(), 0xA21u);
    EXPECT_EQ(frame->m_ipcMotionPage.LinkageModel(), 0xA21u);
    // The motion page gets its copy like the others and then the linkage model in a separate call,
    // which must come once and while the page is already shown.
    EXPECT_EQ(frame->m_ipcMotionPage.LinkageCalls(), 1);
    EXPECT_TRUE(frame->m_ipcMotionPage.LinkageWhileShown());
    // The editor and back: one camera window at a time, captions unchanged.
    frame->SendMessage(WM_RCFG_IPC_SHOW_MOTION, 0, 0);
    frame->SendMessage(WM_RCFG_IPC_EDIT_MOTION_AREA, 0, 0);
    EXPECT_EQ(VisiblePages(), std::vector<IpcPageId>{IpcPageId::MotionArea});
    // Leaving the editor straight for another page must hide the editor too, not just the motion
    // page it was opened from.
    frame->SendMessage(WM_RCFG_IPC_SHOW_VERSION, 0, 0);
    EXPECT_EQ(VisiblePages(), std::vector<IpcPageId>{IpcPageId::Version});
    // Back to the menu keeps the captions of the page shown last.
    frame->SendMessage(WM_COMMAND, IDC_RCFG_IPC_ROOT_CAPTION, 0);
    EXPECT_TRUE(VisiblePages().empty());
    EXPECT_TRUE(frame->IpcMenu().IsWindowVisible());
    EXPECT_EQ(frame->GetDlgItem(IDC_RCFG_IPC_GROUP_CAPTION)->GetWindowTextString(), T(420));
    EXPECT_EQ(frame->GetDlgItem(IDC_RCFG_IPC_PAGE_CAPTION)->GetWindowTextString(), T(116));
    EXPECT_EQ(frame->CurrentGroup(), 9);
    EXPECT_EQ(frame->CurrentPage(), 6);
    // The group caption shows the group's first page; a menu label its page.
    frame->SendMessage(WM_COMMAND, IDC_RCFG_IPC_GROUP_CAPTION, 0);
    EXPECT_EQ(VisiblePages(), std::vector<IpcPageId>{IpcPageId::DeviceInfo});
    frame->SendMessage(WM_COMMAND, IDC_RCFG_IPC_ROOT_CAPTION, 0);
    // A label click is sent to the menu window, not to the frame, so this also covers the menu
    // passing the choice on.
    frame->IpcMenu().SendMessage(WM_COMMAND, MAKEWPARAM(IDC_IPC_MENU_ISP_DOME, STN_CLICKED), 0);
    EXPECT_EQ(VisiblePages(), std::vector<IpcPageId>{IpcPageId::IspDome});
    EXPECT_EQ(frame->CurrentGroup(), 2);
    EXPECT_EQ(frame->CurrentPage(), 3);
    // Opening a DVR afterwards hides the camera side.
    TwoDvrs();
    Open(101);
    EXPECT_FALSE(frame->IpcMenu().IsWindowVisible());
    EXPECT_FALSE(frame->GetDlgItem(IDC_RCFG_IPC_ROOT_CAPTION)->IsWindowVisible());
    EXPECT_EQ(frame->IpcDevice(), 0u);
}

// The same command ids lead to different pages depending on the open camera's model, whether they
// come from a popup or from the page caption.
TEST_F(IpcFrameTest, PopupsChoosePagesByModel) {
    struct Case {
        uint32_t model;
        CWnd* isp;
        CWnd* ptz;
    };
    Cameras(0x600);
    MakeFrame();
    // 0xA12 is the telling case: as a dome it gets the dome ISP page, but having no linkage it
    // gets the plain PTZ page.
    const Case cases[] = {{0xA21, &frame->m_ipcIspDomePage, &frame->m_ipcPtzAdvancePage},
                          {0xA12, &frame->m_ipcIspDomePage, &frame->m_ipcPtzPage},
                          {0xC10, &frame->m_ipcIspPage, &frame->m_ipcPtzPage}};
    for (const Case& c : cases) {
        SetModel(c.model);
        ASSERT_TRUE(OpenCamera());
        frame->SendMessage(WM_COMMAND, 33007, 0);
        EXPECT_TRUE(c.isp->IsWindowVisible()) << std::hex << c.model;
        frame->SendMessage(WM_COMMAND, 32961, 0);
        EXPECT_TRUE(c.ptz->IsWindowVisible()) << std::hex << c.model;
        frame->SendMessage(WM_COMMAND, 32971, 0);
        EXPECT_TRUE(c.ptz->IsWindowVisible()) << std::hex << c.model;
        // The page caption re-shows the page of (6, 1).
        frame->SendMessage(WM_COMMAND, IDC_RCFG_IPC_PAGE_CAPTION, 0);
        EXPECT_TRUE(c.ptz->IsWindowVisible());
    }
    // The page popups of group 8 and 4 by model.
    SetModel(0xA21);
    ASSERT_TRUE(OpenCamera());
    frame->ShowIpcDiskPage();
    frame->SendMessage(WM_COMMAND, IDC_RCFG_IPC_PAGE_BUTTON, 0);
    // The recorded popups pile up over the test, so the expected size grows by one each time and
    // the newest is the last entry.
    ASSERT_EQ(popups.size(), 1u);
    EXPECT_EQ(popups[0],
              (std::vector<std::string>{"32979 " + T(154), "32983 " + T(353), "33034 " + T(27)}));
    // A new model counts from the next opening on, so the camera is opened again before its popups
    // are checked.
    SetModel(0xC10);
    ASSERT_TRUE(OpenCamera());
    frame->ShowIpcMotionPage();
    frame->SendMessage(WM_COMMAND, IDC_RCFG_IPC_PAGE_BUTTON, 0);
    ASSERT_EQ(popups.size(), 2u);
    EXPECT_EQ(popups[1].back(), "33036 " + T(1041));
    frame->SendMessage(WM_COMMAND, IDC_RCFG_IPC_GROUP_BUTTON, 0);
    ASSERT_EQ(popups.size(), 3u);
    // Command 32979 is also the first entry of the disk page's popup above, there with text 154
    // and here with text 90.
    EXPECT_EQ(popups[2][4], "32979 " + T(90));
}

TEST_F(IpcFrameTest, PagesHandTheirCopiesBack) {
    Cameras(0x600);
    MakeFrame();
    ASSERT_TRUE(OpenCamera());
    std::vector<_msg_user_info_t> users(3);
    for (int i = 0; i < 3; ++i)
        users[i].bytes[0] = uint8_t(i + 1);
    // The record behind the three to be written, kept to show that the update stops after 3 * 56 =
    // 168 bytes.
    const _msg_user_info_t fourth = frame->IpcCopies().userRecords[3];
    frame->UpdateIpcUserListCopy(users.data(), 3);
    EXPECT_EQ(frame->IpcCopies().userCount, 3);
    EXPECT_EQ(std::memcmp(frame->IpcCopies().userRecords.data(), users.data(), 168), 0);
    EXPECT_EQ(std::memcmp(&frame->IpcCopies().userRecords[3], &fourth, 56), 0);
    // A negative count is taken as 0 and not used as a length for the copy.
    frame->UpdateIpcUserListCopy(users.data(), -4);
    EXPECT_EQ(frame->IpcCopies().userCount, 0);

    const uint32_t okWord = 0x01020304;
    // Written straight into the frame's copy because the page update covers bytes 0 to 407 and
    // can't set this word. The update must then leave it as it is, with byte 407 the last one
    // changed.
    std::memcpy(const_cast<uint8_t*>(frame->IpcCopies().motion.data()) + 408, &okWord, 4);
    std::array<uint8_t, 408> motion;
    motion.fill(0x77);
    frame->UpdateIpcMotionCopy(motion);
    EXPECT_EQ(Word(Of(frame->IpcCopies().motion), 408), okWord);
    EXPECT_EQ(frame->IpcCopies().motion[407], 0x77);
    frame->SendMessage(WM_RCFG_IPC_SHOW_USERS, 0, 0);
    // The page follows the count, which the negative update left at 0, so it gets an empty list.
    EXPECT_TRUE(frame->m_ipcUsersPage.Users().empty());
}

} // namespace
} // namespace rcfg_tests
