// The main window's audio pop-up and alarm-tip pool: made hidden at start-up at
// their places, the pop-up's mode and volume set by WM_SHOW_AUDIO_PANEL from the
// application's stored volumes (100 at start), its messages on the bus, the audio
// button showing and hiding it, and the pool's lookup and time-out.
#include "MainWindowFixture.h"
#include "orvo/controls/CAlarmTipDlg.h"
#include "orvo/controls/CAudioDlg.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/mainwnd/MainMessages.h"
#include "orvo/mainwnd/MainPopups.h"

using namespace mainwnd_tests;

namespace {

class MainPopupsTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CMessageBus::Instance().Clear();
    }
    void TearDown() override {
        CMessageBus::Instance().Clear();
        MainWindowTest::TearDown();
    }
    /** The audio controls posted to a mailbox since the last call. */
    static std::vector<AudioControl> Taken(uint32_t mailbox, uint32_t id) {
        std::vector<AudioControl> out;
        BusEnvelope e;
        e.to = mailbox;
        while (CMessageBus::Instance().Take(&e)) {
            AudioControl c;
            if (e.MessageId() == id && AudioControl::Decode(e.Payload(), &c))
                out.push_back(c);
            CMessageBus::FreeMessage(&e);
            e = BusEnvelope();
            e.to = mailbox;
        }
        return out;
    }
};

TEST_F(MainPopupsTest, TheAudioPopupAndTwelveTipsWaitHiddenInTheirPlaces) {
    platform::ui::SetWorkAreaOverride(CRect(0, 0, 1280, 994));
    RunMain([&](CKelmUIDlg& main) {
        Settle();
        CAudioDlg* popup = main.Popups().AudioPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetParent(), &main);
        EXPECT_EQ(popup->GetMode(), CAudioDlg::kLive);
        EXPECT_EQ(popup->Slider().GetPos(), 100);
        EXPECT_FALSE(popup->IsWindowVisible());
        CRect button, own;
        main.AudioButton.GetWindowRect(&button);
        popup->GetWindowRect(&own);
        EXPECT_EQ(own.TopLeft(), CPoint(button.left + 122, button.top - own.Height() - 2));

        ASSERT_EQ(main.Popups().AlarmTipCount(), MainPopups::kAlarmTipCount);
        for (int i = 0; i < MainPopups::kAlarmTipCount; ++i) {
            SCOPED_TRACE(i);
            CAlarmTipDlg* tip = main.Popups().AlarmTip(i);
            ASSERT_NE(tip, nullptr);
            EXPECT_FALSE(tip->IsWindowVisible());
            EXPECT_EQ(tip->GetOwner(), -1);
            EXPECT_EQ(tip->GetParent(), nullptr); // beside the main window, not in it
            EXPECT_EQ(tip->GetExStyle() & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
                      WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
            CRect place;
            tip->GetWindowRect(&place);
            EXPECT_EQ(place, CKelmUIDlg::AlarmTipRect(CRect(0, 0, 1280, 994), i));
        }
    });
}

// wParam 0, 1, 2 give the modes 2, 0, 1 with their stored volumes; each posts its
// volume to its worker (playback to mailbox 3, live and talk to mailbox 7); another
// value changes nothing. A stored volume of 100 is what the first live view sends.
TEST_F(MainPopupsTest, ShowAudioPanelSetsTheModeWithItsStoredVolume) {
    RunMain([&](CKelmUIDlg& main) {
        CAudioDlg* popup = main.Popups().AudioPopup();
        ASSERT_NE(popup, nullptr);
        Command(main, IDC_TOP_LIVE);
        auto live = Taken(BUS_BOX_LIVE, BUS_MSG_LIVE_AUDIO);
        ASSERT_EQ(live.size(), 1u);
        EXPECT_EQ(live[0].flags, AudioControl::kVolume);
        EXPECT_EQ(live[0].volume, 100u);

        app.Volumes.playback = 40;
        app.Volumes.talk = 70;
        struct Case {
            WPARAM which;
            int mode, slider;
            uint32_t mailbox, message;
        };
        for (const Case& c :
             {Case{0, CAudioDlg::kPlayback, 40, BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_AUDIO},
              Case{2, CAudioDlg::kTalk, 70, BUS_BOX_LIVE, BUS_MSG_TALK_AUDIO},
              Case{1, CAudioDlg::kLive, 100, BUS_BOX_LIVE, BUS_MSG_LIVE_AUDIO}}) {
            SCOPED_TRACE(c.which);
            main.SendMessage(WM_SHOW_AUDIO_PANEL, c.which, 0);
            EXPECT_EQ(popup->GetMode(), c.mode);
            EXPECT_EQ(popup->Slider().GetPos(), c.slider);
            const auto sent = Taken(c.mailbox, c.message);
            ASSERT_EQ(sent.size(), 1u);
            EXPECT_EQ(sent[0].flags, AudioControl::kVolume);
            EXPECT_EQ(sent[0].volume, static_cast<uint32_t>(c.slider));
        }
        main.SendMessage(WM_SHOW_AUDIO_PANEL, 3, 0);
        EXPECT_EQ(popup->GetMode(), CAudioDlg::kLive);
        EXPECT_EQ(CMessageBus::Instance().PendingCount(BUS_BOX_LIVE), 0u);
        EXPECT_EQ(CMessageBus::Instance().PendingCount(BUS_BOX_PLAYBACK), 0u);

        // A click at the slider's far left is kept as the application's live volume.
        CRect c;
        popup->Slider().GetClientRect(&c);
        popup->Slider().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, c.Height() / 2));
        popup->Slider().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, c.Height() / 2));
        EXPECT_EQ(app.Volumes.live, 0);
        EXPECT_EQ(app.Volumes.playback, 40);
        EXPECT_EQ(app.Volumes.talk, 70);
    });
}

// The audio button shows the pop-up just above itself (x + 30) and hides it again.
TEST_F(MainPopupsTest, TheAudioButtonShowsAndHidesThePopup) {
    RunMain([&](CKelmUIDlg& main) {
        CAudioDlg* popup = main.Popups().AudioPopup();
        ASSERT_NE(popup, nullptr);
        Command(main, IDC_AUDIO);
        EXPECT_TRUE(popup->IsWindowVisible());
        CRect button, own;
        main.AudioButton.GetWindowRect(&button);
        popup->GetWindowRect(&own);
        EXPECT_EQ(own.TopLeft(), CPoint(button.left + 30, button.top - own.Height()));
        Command(main, IDC_AUDIO);
        EXPECT_FALSE(popup->IsWindowVisible());
    });
}

// The pool's lookup: a device's own tip, else the first free one in key order, else
// none; a timed tip is free again 10 s after it was shown.
TEST_F(MainPopupsTest, FindAlarmTipGivesTheDevicesTipOrTheFirstFreeOne) {
    RunMain([&](CKelmUIDlg& main) {
        MainPopups& pool = main.Popups();
        CAlarmTipDlg* first = main.FindAlarmTip(7);
        ASSERT_EQ(first, pool.AlarmTip(0));
        first->ShowTip(7, 1);
        first->AddMessage("[dvr]Disk Error");
        EXPECT_EQ(main.FindAlarmTip(7), first);
        CAlarmTipDlg* second = main.FindAlarmTip(8);
        ASSERT_EQ(second, pool.AlarmTip(1));
        second->ShowTip(8, 0);
        for (int device = 9; device < 9 + MainPopups::kAlarmTipCount - 2; ++device)
            main.FindAlarmTip(device)->ShowTip(device, 1);
        EXPECT_EQ(main.FindAlarmTip(100), nullptr); // every tip taken
        platform::os::TestClock::Advance(CAlarmTipDlg::kHideAfterMs + 1000);
        Settle();
        EXPECT_EQ(second->GetOwner(), -1);
        EXPECT_FALSE(second->IsWindowVisible());
        EXPECT_EQ(main.FindAlarmTip(100), second);
        EXPECT_EQ(first->GetOwner(), 7); // shown until closed
        EXPECT_TRUE(first->IsWindowVisible());
    });
}

} // namespace
