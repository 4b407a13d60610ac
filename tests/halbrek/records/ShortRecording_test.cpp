// A recording shorter than the device's send window: the device holds the
// opened stream until the transfer begins and keeps it after its end frame,
// so the begin request is always accepted and playback and download of the
// short recording work every time, also several times on one connection.
#include "CDownloadManager.h"
#include "CPlaybackManager.h"
#include "RecordsFixture.h"
#include "os/Clock.h"

#include <atomic>

namespace {

using namespace records_test;
using platform::os::TestClock;

class ShortRecordingTest : public RecordsFixture {
protected:
    // One second at 25 frames per second: a format frame, 25 video frames and
    // the end frame, far fewer positions than the 128 the device sends ahead.
    bool AddShortRecording() {
        m_clip = CachedClip(176, 144, 25);
        if (m_clip.empty())
            return false;
        dvrsim::SimRecording r;
        r.channel = 0;
        r.start = m_t0;
        r.end = m_t0 + 1;
        r.width = 176;
        r.height = 144;
        r.frames = m_clip;
        m_store.Add(r);
        return true;
    }

    /** Plays the recording to its end; the video frames delivered. */
    std::vector<dvrsim::Bytes> PlayToEnd() {
        CPlaybackManager play(LookupIn(m_manager), m_streams);
        struct Sink {
            std::mutex lock;
            std::vector<dvrsim::Bytes> video;
        } sink;
        const int32_t ch = 0;
        const _zr_time_ from = Zr(m_t0), to = Zr(m_t0 + 1);
        const int32_t h = play.PlayBackByTime(m_login, &ch, 1, &from, &to, nullptr);
        EXPECT_GT(h, 0) << LastError();
        if (h <= 0)
            return {};
        EXPECT_EQ(play.SetPlayDataCallBack(
                      h,
                      [](int32_t, _sorvane_frame_info info, uint8_t* data, void* user) {
                          auto* s = static_cast<Sink*>(user);
                          std::lock_guard<std::mutex> g(s->lock);
                          if (info.frameType == kFrameTypeVideo)
                              s->video.emplace_back(data, data + info.dataLength);
                      },
                      &sink),
                  1);
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
        while (play.ThreadRunning() && std::chrono::steady_clock::now() < end) {
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
            TestClock::Advance(20);
        }
        TestClock::Reset();
        EXPECT_EQ(play.State(), kPlaybackStopped);
        EXPECT_EQ(play.StopPlayBack(h), 1);
        std::lock_guard<std::mutex> g(sink.lock);
        return sink.video;
    }

    const uint32_t m_t0 = Utc(2013, 5, 4, 10);
    std::vector<dvrsim::H264Frame> m_clip;
};

TEST_F(ShortRecordingTest, PlaysBackAndDownloadsEveryTimeOnOneConnection) {
    if (!AddShortRecording())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    for (int round = 0; round < 3; ++round) {
        const auto video = PlayToEnd();
        ASSERT_EQ(video.size(), 25u) << "round " << round;
        for (size_t i = 0; i < video.size(); ++i)
            EXPECT_EQ(video[i], m_clip[i].bytes) << round << " " << i;

        CDownloadManager download(LookupIn(m_manager), m_streams);
        const _zr_time_ from = Zr(m_t0), to = Zr(m_t0 + 1);
        const std::string path =
            (m_dir.path() / ("short" + std::to_string(round) + ".avi")).string();
        const int32_t h = download.GetFileByTime(m_login, 0, &from, &to, path.c_str());
        ASSERT_GT(h, 0) << "round " << round << " error " << LastError();
        ASSERT_TRUE(Eventually([&] { return download.GetDownloadPos(h) == 100; }, 60000));
        ASSERT_EQ(download.StopGetFile(h), 1);
        EXPECT_EQ(WalkAvi(path), "");
        const auto s = Probe(path);
        ASSERT_FALSE(s.empty());
        EXPECT_EQ(s[0].at("codec_name"), "h264");
        EXPECT_EQ(s[0].at("nb_read_frames"), "25");
    }
    // Each stream was closed by its stop; none is left on the device.
    EXPECT_TRUE(Eventually([&] { return m_store.OpenStreams() == 0; }));
}

TEST_F(ShortRecordingTest, AnOpenedStreamWaitsForTheBeginRequest) {
    if (!AddShortRecording())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    // Silence the begin request: the session times out waiting for its reply,
    // and the device must not have sent a single frame of the opened stream.
    m_store.Silence(0x150C);
    CDownloadManager download(LookupIn(m_manager), m_streams);
    const _zr_time_ from = Zr(m_t0), to = Zr(m_t0 + 1);
    const std::string path = (m_dir.path() / "waiting.avi").string();
    std::atomic<bool> done{false};
    std::thread start([&] {
        EXPECT_EQ(download.GetFileByTime(m_login, 0, &from, &to, path.c_str()), -1);
        done = true;
    });
    ASSERT_TRUE(Eventually([&] { return m_device.CountRequests(0x150C) == 1; }));
    EXPECT_EQ(m_store.OpenStreams(), 1u);
    EXPECT_EQ(m_store.FramesSent(), 0u);
    // Move the clock until the session gives up waiting for the reply.
    EXPECT_TRUE(Eventually([&] {
        TestClock::Advance(500);
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        return done.load();
    }));
    start.join();
    download.StopGetFile(-1);
    EXPECT_EQ(m_store.FramesSent(), 0u);
}

} // namespace
