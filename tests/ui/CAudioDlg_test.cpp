/*
 * Opens the audio dialog on a private message bus and checks what it posts when the mode, slider
 * or mute box changes. The dialog writes the new volume into the shared AudioVolumes and posts a
 * message to the mailbox of the worker that serves the current mode. Tests act on the window, then
 * call Drain and compare the decoded messages with ones built by Volume and Mute. Because Drain
 * empties both mailboxes, a test calls it once after its preparation to discard the messages that
 * this caused.
 */
#include <gtest/gtest.h>

#include <vector>

#include "UiTestSupport.h"
#include "orvo/controls/CAudioDlg.h"
#include "orvo/engine/BusMessages.h"
#include "orvo/engine/CMessageBus.h"

using namespace platform::ui;

namespace {

// One message taken off the bus, reduced to what the tests compare: its mailbox, its id and the
// decoded payload.
struct Posted {
    uint32_t box;
    uint32_t id;
    AudioControl msg;
};

class AudioDlg : public ::testing::Test {
protected:
    void SetUp() override { testing_support::EnsureUiApp(); }
    void TearDown() override {
        // The pointer is empty if a test never called Open.
        if (dlg)
            dlg->DestroyWindow();
    }
    CAudioDlg& Open(int mode) {
        dlg = std::make_unique<CAudioDlg>(nullptr, mode, volumes, &bus);
        // EXPECT rather than ASSERT, because the fatal form returns without a value and cannot be
        // used in a function that returns a reference.
        EXPECT_TRUE(dlg->Create(CAudioDlg::IDD));
        return *dlg;
    }
    /** Everything posted since the last call, from mailboxes 3 and 7, checked for the
     *  envelope's fixed words. */
    std::vector<Posted> Drain() {
        std::vector<Posted> out;
        // The playback box is emptied before the live box, so across the two boxes the result does
        // not show the order of posting.
        for (uint32_t box : {uint32_t{BUS_BOX_PLAYBACK}, uint32_t{BUS_BOX_LIVE}}) {
            BusEnvelope e;
            e.to = box;
            while (bus.Take(&e)) {
                EXPECT_EQ(e.from, 0u);
                EXPECT_EQ(e.tag, 0u);
                EXPECT_EQ(e.spare, 0u);
                EXPECT_EQ(e.Payload().size(), AudioControl::kSize);
                Posted p{box, e.MessageId(), {}};
                EXPECT_TRUE(AudioControl::Decode(e.Payload(), &p.msg));
                out.push_back(p);
                // Starts the next Take with a clean envelope, addressed again, so that no word of
                // the previous message can be mistaken for part of the next.
                e = BusEnvelope();
                e.to = box;
            }
        }
        return out;
    }
    // Sets the volume flag alone; the comparison with a received message therefore also fails if
    // that message carries a mute change.
    static AudioControl Volume(uint32_t v) {
        AudioControl a;
        a.flags = AudioControl::kVolume;
        a.volume = v;
        return a;
    }
    static AudioControl Mute(uint32_t m) {
        AudioControl a;
        a.flags = AudioControl::kMute;
        a.mute = m;
        return a;
    }
    CMessageBus bus;
    AudioVolumes volumes;
    // Declared last and so destroyed first, before the bus and the volumes that were handed to the
    // dialog.
    std::unique_ptr<CAudioDlg> dlg;
};

TEST_F(AudioDlg, EachModeGoesToItsWorkerAndKeepsItsVolume) {
    struct Case {
        int mode;
        uint32_t box, id;
        // Pointer to the member that should take the new volume, so that one loop body can check
        // all three modes.
        int AudioVolumes::*kept;
    };
    const Case cases[] = {
        {CAudioDlg::kLive, BUS_BOX_LIVE, BUS_MSG_LIVE_AUDIO, &AudioVolumes::live},
        {CAudioDlg::kTalk, BUS_BOX_LIVE, BUS_MSG_TALK_AUDIO, &AudioVolumes::talk},
        {CAudioDlg::kPlayback, BUS_BOX_PLAYBACK, BUS_MSG_PLAYBACK_AUDIO, &AudioVolumes::playback},
    };
    CAudioDlg& d = Open(CAudioDlg::kLive);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.mode);
        // The dialog works on this same object. Back at 100 each, setting one mode to 40 must give
        // a sum of 40 + 100 + 100 = 240.
        volumes = AudioVolumes();
        d.SetMode(c.mode, 40);
        EXPECT_EQ(d.GetMode(), c.mode);
        auto got = Drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].box, c.box);
        EXPECT_EQ(got[0].id, c.id);
        EXPECT_EQ(got[0].msg, Volume(40)); // flags 2 alone, every other word 0
        EXPECT_EQ(volumes.*c.kept, 40);
        // Only the shown mode's volume moves.
        EXPECT_EQ(volumes.live + volumes.talk + volumes.playback, 240);

        d.MuteBox().SendMessage(BM_CLICK);
        got = Drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].box, c.box);
        EXPECT_EQ(got[0].id, c.id);
        EXPECT_EQ(got[0].msg, Mute(1));
        // The second click also leaves the mode unmuted again.
        d.MuteBox().SendMessage(BM_CLICK);
        got = Drain();
        ASSERT_EQ(got.size(), 1u);
        EXPECT_EQ(got[0].msg, Mute(0));
    }
}

TEST_F(AudioDlg, VolumesStartFullAndTheSliderAtTheTop) {
    CAudioDlg& d = Open(CAudioDlg::kLive);
    EXPECT_EQ(d.Slider().GetPos(), 100);
    d.SetMode(CAudioDlg::kLive, volumes.live);
    const auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, Volume(100));
    EXPECT_EQ(volumes.talk, 100);
    EXPECT_EQ(volumes.playback, 100);
}

TEST_F(AudioDlg, ModeGivenAtConstructionAddressesThePlaybackWorker) {
    // The playback view never calls SetMode: the slider speaks to playback at once.
    CAudioDlg& d = Open(CAudioDlg::kPlayback);
    CRect c;
    d.Slider().GetClientRect(&c);
    // The far left of the slider stands for volume 0. Press and release may post more than one
    // message, so the loop below accepts any number but expects 0 in each.
    d.Slider().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(0, c.Height() / 2));
    d.Slider().SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(0, c.Height() / 2));
    const auto got = Drain();
    ASSERT_FALSE(got.empty());
    for (const Posted& p : got) {
        EXPECT_EQ(p.box, uint32_t{BUS_BOX_PLAYBACK});
        EXPECT_EQ(p.id, uint32_t{BUS_MSG_PLAYBACK_AUDIO});
        EXPECT_EQ(p.msg, Volume(0));
    }
    EXPECT_EQ(volumes.playback, 0);
    EXPECT_EQ(volumes.live, 100);
}

TEST_F(AudioDlg, SwitchingModesSendsToTheNewModeOnly) {
    CAudioDlg& d = Open(CAudioDlg::kLive);
    d.SetMode(CAudioDlg::kLive, 30);
    // Discards the message for volume 30, leaving the switch to talk as the sole source of what
    // follows.
    Drain();
    d.SetMode(CAudioDlg::kTalk, 60);
    const auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].id, uint32_t{BUS_MSG_TALK_AUDIO});
    EXPECT_EQ(got[0].msg, Volume(60));
    EXPECT_EQ(volumes.live, 30);
    EXPECT_EQ(volumes.talk, 60);
    // A value that is no mode changes nothing.
    d.SetMode(3, 10);
    d.SetMode(-1, 10);
    EXPECT_TRUE(Drain().empty());
    EXPECT_EQ(d.GetMode(), CAudioDlg::kTalk);
}

TEST_F(AudioDlg, AMutedModeReopensMutedAndUnmuteSendsZero) {
    CAudioDlg& d = Open(CAudioDlg::kLive);
    d.SetMode(CAudioDlg::kLive, 70);
    d.MuteBox().SendMessage(BM_CLICK);
    EXPECT_FALSE(d.Slider().IsWindowEnabled());
    EXPECT_TRUE(d.IsMuted(CAudioDlg::kLive));
    d.SetMode(CAudioDlg::kTalk, 50); // another mode is not muted
    EXPECT_EQ(d.MuteBox().GetCheck(), BST_UNCHECKED);
    EXPECT_TRUE(d.Slider().IsWindowEnabled());
    Drain();

    // For a muted mode the switch posts the mute message in place of the volume, while the slider
    // still moves to the stored 70.
    d.SetMode(CAudioDlg::kLive, volumes.live);
    EXPECT_EQ(d.MuteBox().GetCheck(), BST_CHECKED);
    EXPECT_FALSE(d.Slider().IsWindowEnabled());
    EXPECT_EQ(d.Slider().GetPos(), 70);
    auto got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, Mute(1));

    d.MuteBox().SendMessage(BM_CLICK);
    EXPECT_TRUE(d.Slider().IsWindowEnabled());
    EXPECT_FALSE(d.IsMuted(CAudioDlg::kLive));
    got = Drain();
    ASSERT_EQ(got.size(), 1u);
    EXPECT_EQ(got[0].msg, Mute(0));
}

TEST_F(AudioDlg, SliderClickSendsTheClickedVolume) {
    CAudioDlg& d = Open(CAudioDlg::kLive);
    d.SetMode(CAudioDlg::kLive, 100);
    Drain();
    CRect w;
    d.Slider().GetWindowRect(&w);
    // A quarter of the way along, so that the expected position differs clearly from the starting
    // 100 and from 0.
    const int x = (w.Width() - 1) / 4;
    d.Slider().SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, 5));
    // Computed with the slider's own function rather than written as 25, because the position
    // depends on the width of the control.
    const int expected = CMySliderCtrl::ClickTarget(0, 100, x, w.Width());
    EXPECT_EQ(d.Slider().GetPos(), expected);
    const auto got = Drain();
    ASSERT_FALSE(got.empty());
    // The last message counts, since one click may post several.
    EXPECT_EQ(got.back().msg, Volume(static_cast<uint32_t>(expected)));
    EXPECT_EQ(volumes.live, expected);
}

TEST_F(AudioDlg, HidesWhenItLosesActivation) {
    CAudioDlg& d = Open(CAudioDlg::kLive);
    d.ShowWindow(SW_SHOW);
    ASSERT_TRUE(d.IsWindowVisible());
    // Gaining activation must leave the window up; this rules out a handler that hides it on any
    // WM_ACTIVATE.
    d.SendMessage(WM_ACTIVATE, WA_ACTIVE, 0);
    EXPECT_TRUE(d.IsWindowVisible());
    d.SendMessage(WM_ACTIVATE, WA_INACTIVE, 0);
    EXPECT_FALSE(d.IsWindowVisible());
}

} // namespace
