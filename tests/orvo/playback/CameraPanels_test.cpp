// The panels' camera rules against the IP camera simulator: the Pir box from
// the model code of 0xB090 (read once per device, kept when the read fails),
// one kind at a time, the camera order of the lists, and the bar's camera
// jumps (find-segment codes 0 to 3, no neighbour) and seek range (771).
#include "PanelFixture.h"
#include "orvo/engine/UserRight.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/playback/CSearchEventDlg.h"
#include "orvo/playback/CSearchMainDlg.h"
#include "orvo/playback/CSearchTimeDlg.h"
#include "platform/ui/CButton.h"
#include "platform/ui/DialogBuilders.h"

#include <fennick/Fennick.h>

#include <atomic>

using namespace panel_tests;

namespace {

constexpr UINT kCameraHostId = 9804;
const platform::ui::DialogRegistrar
    kCameraHostReg(platform::ui::templates::Dialog(kCameraHostId, 400, 300, WS_POPUP, {}));

/** The main window's place: answers the bar's find-segment and range questions. */
class CameraHost : public CDialog {
public:
    CameraHost() : CDialog(kCameraHostId, nullptr) {}
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_PLAYBACK_FIND_SEGMENT) {
            findCodes.push_back(static_cast<unsigned>(wParam));
            auto* t = reinterpret_cast<int64_t*>(lParam);
            if (neighbour != 0)
                *t = neighbour;
            return 0;
        }
        if (message == WM_PLAYBACK_CHECK_RANGE) {
            auto* q = reinterpret_cast<PlaybackRangeQuery*>(lParam);
            lastWanted = q->wanted;
            q->result = rangeResult;
            return 0;
        }
        if (message >= WM_USER) {
            posted.push_back(message);
            return 0;
        }
        return CDialog::WindowProc(message, wParam, lParam);
    }
    std::vector<unsigned> findCodes;
    std::vector<UINT> posted;
    int64_t neighbour = 0, lastWanted = 0;
    int32_t rangeResult = 0;
};

class CameraPanelTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
    }
    CButton* Box(CDialog& d, int id) { return static_cast<CButton*>(d.GetDlgItem(id)); }
};

} // namespace

TEST_F(CameraPanelTest, PirFollowsTheModelAndOneKindAtATime) {
    camera.SetParamStatus(0xB090, 1); // the first read fails
    AddOnlineCamera(0xA20);
    CSearchTimeDlg panel(nullptr);
    ASSERT_TRUE(panel.Create(CSearchTimeDlg::IDD, nullptr));
    panel.ShowWindow(SW_SHOW);
    panel.SetDevice(static_cast<int>(cam), TRUE);
    EXPECT_TRUE(panel.CameraMode());
    EXPECT_TRUE(Box(panel, IDC_TIME_PIR)->IsWindowVisible()); // kept on a failed read
    EXPECT_EQ(panel.GetRecordTypeMask(), 127u);
    camera.SetParamStatus(0xB090, 0);
    panel.SetDevice(static_cast<int>(cam), TRUE);
    EXPECT_FALSE(Box(panel, IDC_TIME_PIR)->IsWindowVisible()); // model 0xA20: no PIR
    panel.SetDevice(static_cast<int>(cam), TRUE);
    EXPECT_EQ(panel.CapabilityReads(), 2); // a good read is kept
    // A camera searches one kind: Sensor after Motion leaves Sensor alone.
    for (int id : {IDC_TIME_MOTION, IDC_TIME_SENSOR}) {
        Box(panel, id)->SetCheck(BST_CHECKED);
        Click(panel, id);
    }
    EXPECT_EQ(panel.GetRecordTypeMask(), 0x8u);
    panel.DestroyWindow();
}

TEST_F(CameraPanelTest, PirCameraAndCameraOrder) {
    AddOnlineCamera(0xC10);
    CSearchTimeDlg panel(nullptr);
    ASSERT_TRUE(panel.Create(CSearchTimeDlg::IDD, nullptr));
    panel.ShowWindow(SW_SHOW);
    panel.SetDevice(static_cast<int>(cam), TRUE);
    EXPECT_TRUE(Box(panel, IDC_TIME_PIR)->IsWindowVisible());
    Box(panel, IDC_TIME_PIR)->SetCheck(BST_CHECKED);
    Click(panel, IDC_TIME_PIR);
    EXPECT_EQ(panel.GetRecordTypeMask(), 0x80u);
    panel.DestroyWindow();

    CSearchEventDlg events(nullptr);
    ASSERT_TRUE(events.Create(CSearchEventDlg::IDD, nullptr));
    RecordEventItem items[] = {{cam, 1, 500, 600, 4}, {cam, 0, 900, 950, 8}, {cam, 0, 100, 200, 1}};
    events.FillList(items, 3);
    EXPECT_EQ(items[0].start, 100u); // sorted in the caller's array
    EXPECT_EQ(items[1].start, 900u);
    EXPECT_EQ(items[2].channelNumber, 1u);
    EXPECT_EQ(events.List().GetItemText(2, 1), "2");
    events.DestroyWindow();
}

TEST_F(CameraPanelTest, BarJumpsAndSeekRangeOfACamera) {
    AddOnlineCamera(0xA20);
    std::atomic<uint32_t> osd{1304496000u + 600};
    ScriptedMailbox playback(
        BUS_BOX_PLAYBACK,
        {BUS_MSG_PLAYBACK_CONTROL, BUS_MSG_PLAYBACK_OSD_TIME, BUS_MSG_PLAYBACK_STOP,
         BUS_MSG_PLAYBACK_START},
        [&](uint32_t id, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
            if (id == BUS_MSG_PLAYBACK_OSD_TIME)
                return Word(osd.load());
            if (id == BUS_MSG_PLAYBACK_STOP)
                return std::vector<uint8_t>{};
            return Word(id == BUS_MSG_PLAYBACK_CONTROL ? 1 : 0);
        });
    ASSERT_TRUE(playback.Start());
    ASSERT_TRUE(LAYOUT_Init(128));
    LAYOUT_SetDisplayArea(0, 0, 800, 600);
    ASSERT_EQ(LAYOUT_BindPortVideoStream(0, static_cast<int32_t>(cam), 0, 2), LAYOUT_BIND_OK);
    CameraHost host;
    ASSERT_TRUE(host.Create(kCameraHostId, nullptr));
    CSearchMainDlg bar(&host);
    ASSERT_TRUE(bar.Create(CSearchMainDlg::IDD, &host));
    bar.ShowPlaybackControls(FALSE);
    bar.ShowWindow(SW_SHOW);
    Settle();
    platform::os::TestClock::Advance(1000); // the first tick keeps the jump reference
    Settle();
    EXPECT_EQ(bar.JumpReference(), 1304496600);

    // No neighbour: the time comes back unchanged; nothing stops, the bar is usable again.
    Click(bar, IDC_BAR_NEXT);
    EXPECT_TRUE(bar.GetDlgItem(IDC_BAR_NEXT)->IsWindowEnabled());
    EXPECT_EQ(playback.Ids().size(), 2u); // the showing's and the tick's OSD times only
    // Files: next 0, previous 1; events: next 2, previous 3.
    host.neighbour = 1304497000;
    Click(bar, IDC_BAR_NEXT);
    osd = 1304497001;
    platform::os::TestClock::Advance(500);
    Settle();
    EXPECT_TRUE(bar.GetDlgItem(IDC_BAR_NEXT)->IsWindowEnabled());
    EXPECT_EQ(bar.JumpReference(), 1304497000);
    host.neighbour = 1304496000;
    Click(bar, IDC_BAR_PREVIOUS);
    bar.PlaybackSource = 1;
    host.neighbour = 1304499000;
    Click(bar, IDC_BAR_NEXT);
    host.neighbour = 1304498000;
    Click(bar, IDC_BAR_PREVIOUS);
    EXPECT_EQ(host.findCodes, (std::vector<unsigned>{0, 0, 1, 2, 3}));
    // Each jump stopped the playback window and started one channel at the target.
    PlaybackStartRequest start;
    size_t starts = 0;
    for (const auto& [id, payload] : playback.Requests())
        if (id == BUS_MSG_PLAYBACK_START) {
            ++starts;
            ASSERT_TRUE(PlaybackStartRequest::Decode(payload, &start));
        }
    EXPECT_EQ(starts, 4u);
    EXPECT_EQ(start.start, 1304498000u);
    EXPECT_EQ(start.deviceNodeId, cam);
    EXPECT_EQ(start.channels, std::vector<uint32_t>{0});

    // A seek outside the playing file: 771, nothing sent.
    host.rangeResult = 1;
    const size_t before = playback.Requests().size();
    CWnd* slider = bar.GetDlgItem(IDC_BAR_SLIDER);
    bar.SendMessage(WM_HSCROLL, MAKEWPARAM(TB_ENDTRACK, 0),
                    reinterpret_cast<LPARAM>(slider->m_hWnd));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{T(771)});
    EXPECT_EQ(playback.Requests().size(), before);
    bar.DestroyWindow();
    host.DestroyWindow();
    playback.Stop();
    LAYOUT_Cleanup();
}
