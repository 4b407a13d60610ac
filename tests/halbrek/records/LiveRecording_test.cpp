// End to end: a live channel of the simulated DVR (704x576 H.264 and A-law)
// reaches the recorder through the live manager's delivery thread and
// becomes an AVI file that ffprobe reads with every frame.
#include "CLiveRecorder.h"
#include "RecordsFixture.h"
#include "halbrek/live/LiveFixture.h"
#include "halbrek/media/RiffWalk.h"

namespace {

class LiveRecordingTest : public livetest::LiveFixture {};

TEST_F(LiveRecordingTest, ALiveChannelIsRecordedFromTheSimulator) {
    testing_support::TempDir dir;
    // 4:2:0 as DVRs send it (the sequence parameters give the picture size).
    const auto clip = records_test::Clip(dir.path(), 704, 576, 50);
    if (clip.empty())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    CLiveRecorder recorder(&m_live.RecordAudioCodec());
    m_live.SetRecordSink(&recorder);
    livetest::Dvr dvr(false);
    dvr.device.Media().SetSource(true, clip, 704, 576);
    dvr.device.Media().SetAudio(dvrsim::SimAudio::ALaw);
    const int32_t device = Login(dvr);
    ASSERT_GT(device, 0);
    const std::string folder = dir.path().string() + "/";
    // A channel that is not live records nothing.
    ASSERT_GT(recorder.StartLiveRecord(device, 3, 0, 0, 600, folder.c_str(), "idle"), 0);
    ASSERT_GT(Play(device, 1, 0), 0);
    ASSERT_GT(recorder.StartLiveRecord(device, 1, 0, 0, 600, folder.c_str(), "live"), 0);
    ASSERT_TRUE(livetest::Eventually([&] { return dvr.device.Subscriptions(1).first == 0x2; }));
    dvr.Tick(50);
    // Delivery is paced by frame time: wait for the 50 frames (2 s).
    ASSERT_TRUE(
        livetest::Eventually([&] { return m_recorder.Count(kFrameTypeVideo) == 50; }, 20000))
        << "delivered " << m_recorder.Count(kFrameTypeVideo) << ", dropped "
        << m_streams.DroppedFrames(0) << " by the ring";
    ASSERT_EQ(recorder.StopLiveRecord(0, 1, device), 1);
    ASSERT_EQ(recorder.StopLiveRecord(0, 3, device), 1);
    m_live.SetRecordSink(nullptr);
    const auto files = recorder.Files();
    ASSERT_EQ(files.size(), 1u);
    EXPECT_NE(files[0].find("/live_02_"), std::string::npos);
    EXPECT_EQ(records_test::WalkAvi(files[0]), "");
    const auto s = records_test::Probe(files[0]);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0].at("width"), "704");
    EXPECT_EQ(s[0].at("height"), "576");
    EXPECT_EQ(s[0].at("nb_read_frames"), "50");
    EXPECT_EQ(s[1].at("codec_name"), "pcm_s16le");
    EXPECT_NEAR(std::stod(s[1].at("nb_frames")) / 8000, 2.0, 0.1);
}

} // namespace
