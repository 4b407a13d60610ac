// The main window's audio pop-up over the real headless engine: the DVR
// simulator's live stream with ADPCM audio plays through the live worker into
// its wave-out (a recording null backend); the pop-up's slider sets that
// wave-out's volume on both channels (percent x 65535 / 100) and its Mute box
// silences the stream.
#include "LiveDvrFixture.h"
#include "orvo/controls/CAudioDlg.h"
#include "orvo/mainwnd/MainPopups.h"

#include <QTest>

using namespace mainwnd_tests;

namespace {

class AudioPopupLiveTest : public LiveDvrTest {
protected:
    AudioPopupLiveTest() : LiveDvrTest(dvrsim::SimAudio::Adpcm) {}

    static uint32_t BothChannels(int percent) {
        const uint32_t v = static_cast<uint32_t>(percent) * 65535u / 100u;
        return v << 16 | v;
    }
};

TEST_F(AudioPopupLiveTest, TheSliderAndMuteReachTheLiveWorkersWaveOut) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE); // the live view puts the pop-up in live mode
        ChannelRecord first{};
        ASSERT_NO_FATAL_FAILURE(OpenFirstChannel(&first));
        uint32_t status = 1;
        // The stream whose audio is heard, as the live view's Open Audio chooses it.
        std::vector<uint8_t> select;
        AudioControl{AudioControl::kSelect, dvr, first.channelNumber, 0, 0}.Encode(&select);
        ASSERT_TRUE(CMessageBus::Instance().Post(BUS_BOX_GUI, BUS_BOX_LIVE, 0, 0,
                                                 BUS_MSG_LIVE_AUDIO, select));
        ASSERT_TRUE(Eventually([&] { return audio.PlayedCount() > 0; }));

        CAudioDlg* popup = main.Popups().AudioPopup();
        ASSERT_NE(popup, nullptr);
        EXPECT_EQ(popup->GetMode(), CAudioDlg::kLive);
        EXPECT_EQ(worker->LiveAudioVolume(), BothChannels(100)); // full volume, not silence
        Command(main, IDC_AUDIO);
        ASSERT_TRUE(popup->IsWindowVisible());

        // A click at a third of the slider's width jumps the thumb there.
        CMySliderCtrl& slider = popup->Slider();
        CRect track;
        slider.GetClientRect(&track);
        QTest::mouseClick(slider.GetQWidget(), Qt::LeftButton, Qt::NoModifier,
                          QPoint(track.Width() / 3, track.Height() / 2));
        Settle();
        const int percent = slider.GetPos();
        ASSERT_GT(percent, 0);
        ASSERT_LT(percent, 100);
        EXPECT_EQ(app.Volumes.live, percent);
        EXPECT_TRUE(Eventually([&] { return worker->LiveAudioVolume() == BothChannels(percent); }))
            << std::hex << worker->LiveAudioVolume() << " for " << std::dec << percent;
        EXPECT_EQ(worker->LiveMute(), 0u);

        QTest::mouseClick(popup->MuteBox().GetQWidget(), Qt::LeftButton);
        Settle();
        EXPECT_EQ(popup->MuteBox().GetCheck(), BST_CHECKED);
        EXPECT_FALSE(slider.IsWindowEnabled());
        EXPECT_TRUE(Eventually([&] { return worker->LiveMute() == 1u; }));
        // The mute leaves the volume as it was.
        EXPECT_EQ(worker->LiveAudioVolume(), BothChannels(percent));

        std::vector<uint8_t> close;
        LiveOpenRequest{first.channelId, 0, 0}.Encode(&close);
        SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_LIVE_CLOSE, close, &status);
    });
}

} // namespace
