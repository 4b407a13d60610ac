// Playback: pacing per speed on the replaceable clock, acknowledgement
// thinning, pause and step, the on-screen time, stops and restarts; and a
// playback of two channels from the simulated DVR to the end of its data.
#include "CPlaybackManager.h"
#include "FakeRecordSession.h"
#include "RecordsFixture.h"
#include "os/Clock.h"

#include <cmath>

namespace {

using namespace records_test;
using platform::os::MonoMicros;
using platform::os::TestClock;

constexpr int32_t kPlaybackLogin = 7;
constexpr uint64_t kPlaybackT0 = 1367661600000000ull; // 2013-05-04 10:00:00 UTC

struct Delivery {
    int32_t handle;
    _sorvane_frame_info info;
    int64_t at;
};

class PlaybackTest : public ::testing::Test {
protected:
    PlaybackTest() { m_session->SetHandle(kPlaybackLogin); }
    ~PlaybackTest() override { TestClock::Reset(); }

    static void OnFrame(int32_t handle, _sorvane_frame_info info, uint8_t*, void* user) {
        auto* self = static_cast<PlaybackTest*>(user);
        std::lock_guard<std::mutex> g(self->m_lock);
        self->m_got.push_back({handle, info, MonoMicros()});
    }
    int32_t Start(std::vector<int32_t> channels = {0}) {
        const _zr_time_ from = Zr(uint32_t(kPlaybackT0 / 1000000)),
                        to = Zr(uint32_t(kPlaybackT0 / 1000000) + 60);
        const int32_t h = m_play.PlayBackByTime(kPlaybackLogin, channels.data(),
                                                int32_t(channels.size()), &from, &to, nullptr);
        EXPECT_GT(h, 0);
        EXPECT_EQ(m_play.SetPlayDataCallBack(h, &OnFrame, this), 1);
        return h;
    }
    void Push(uint32_t channel, uint32_t type, uint32_t position, uint64_t time, bool key) {
        const uint8_t data[8] = {1, 2, 3, 4, 5, 6, 7, 8};
        ASSERT_EQ(m_streams.PushFrame(
                      kStreamPlayback,
                      Frame(kPlaybackLogin, channel, type, position, time, key, 8, 10), data),
                  1);
    }
    size_t Count() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_got.size();
    }
    std::vector<Delivery> Got() {
        std::lock_guard<std::mutex> g(m_lock);
        return m_got;
    }
    /** Moves the clock on in steps while the thread waits for a deadline,
     *  until n frames were delivered. */
    bool DriveUntil(size_t n, int64_t stepMs = 5) {
        const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
        while (Count() < n) {
            if (std::chrono::steady_clock::now() > end)
                return false;
            const uint64_t polls = m_play.PacingPolls();
            std::this_thread::sleep_for(std::chrono::milliseconds(1));
            if (m_play.PacingPolls() != polls)
                TestClock::Advance(stepMs);
        }
        return true;
    }

    // The sink outlives the manager, whose thread may still deliver.
    std::mutex m_lock;
    std::vector<Delivery> m_got;
    std::shared_ptr<FakeRecordSession> m_session = std::make_shared<FakeRecordSession>();
    CStreamBufferManager m_streams;
    CPlaybackManager m_play{[this](int32_t h) -> std::shared_ptr<CNetDevice> {
                                return h == kPlaybackLogin ? m_session : nullptr;
                            },
                            m_streams};
};

TEST_F(PlaybackTest, VideoIsPacedByItsTimeStampsAtEachSpeed) {
    // Gaps chosen so that every speed waits 400 ms between frames; speeds
    // outside 1..11 are clamped.
    constexpr int64_t kWaitUs = 400000;
    const int speeds[] = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 0, 99};
    for (int speed : speeds) {
        SCOPED_TRACE(speed);
        const int table = std::clamp(speed, 1, 11);
        const uint64_t gap = uint64_t(kWaitUs * std::ldexp(1.0, table - 6));
        {
            std::lock_guard<std::mutex> g(m_lock);
            m_got.clear();
        }
        const int32_t h = Start();
        ASSERT_EQ(m_play.PlayBackControl(h, kPlaySpeed, uint32_t(speed), nullptr), 1);
        EXPECT_EQ(m_play.Speed(), table);
        for (uint32_t i = 0; i < 3; ++i)
            Push(0, kFrameTypeVideo, i, kPlaybackT0 + i * gap, true);
        ASSERT_TRUE(DriveUntil(3));
        // Measured from the first frame, which set the pacing origin: no frame
        // comes early (the next faster speed would bring the last at half the
        // time). Frames are due at fixed times from the origin, so a late wake-up
        // does not add up: the last frame comes well before the next slower speed
        // would bring it, however loaded the machine.
        const auto got = Got();
        for (size_t i = 1; i < got.size(); ++i)
            EXPECT_GE(got[i].at - got[0].at, int64_t(i) * kWaitUs - 10000) << i;
        EXPECT_LT(got.back().at - got[0].at, int64_t(got.size() - 1) * 2 * kWaitUs - 10000);
        ASSERT_EQ(m_play.StopPlayBack(h), 1);
    }
}

TEST_F(PlaybackTest, ReverseIsPacedByTheAbsoluteGapAndLongGapsAreNotWaitedFor) {
    const int32_t h = Start();
    ASSERT_EQ(m_play.PlayBackControl(h, kPlayReverse, 6, nullptr), 1);
    EXPECT_EQ(m_session->Controls(), (std::vector<std::pair<int, int>>{{2, 6}}));
    Push(0, kFrameTypeVideo, 0, kPlaybackT0 + 400000, true);
    Push(0, kFrameTypeVideo, 1, kPlaybackT0 + 200000, false);
    Push(0, kFrameTypeVideo, 2, kPlaybackT0 + 0, false);
    Push(0, kFrameTypeVideo, 3, kPlaybackT0 - 5000000, false); // 5 s back: not waited for
    ASSERT_TRUE(DriveUntil(3));
    ASSERT_TRUE(Eventually([&] { return Count() == 4; }));
    const auto got = Got();
    EXPECT_GE(got[1].at - got[0].at, 190000);
    EXPECT_GE(got[2].at - got[0].at, 390000);
    EXPECT_LT(got[3].at - got[2].at, 1000000);
}

TEST_F(PlaybackTest, AcknowledgementsAreThinnedAndSpeedEightShowsOnlyKeyFrames) {
    const int32_t h = Start({0, 1, 2, 3});
    for (uint32_t p = 0; p <= 30; ++p)
        Push(p % 4, kFrameTypeVideo, p, kPlaybackT0, p == 0 || p == 28);
    ASSERT_TRUE(Eventually([&] { return Count() == 31; }));
    // 4 channels: the position must pass the last one by more than 25; key frames always.
    EXPECT_EQ(m_session->Acks(), (std::vector<uint32_t>{26, 28}));
    ASSERT_EQ(m_play.PlayBackControl(h, kPlaySpeed, 8, nullptr), 1);
    Push(0, kFrameTypeVideo, 60, kPlaybackT0, false); // acknowledged, not shown
    Push(0, kFrameTypeVideo, 61, kPlaybackT0, true);
    ASSERT_TRUE(Eventually([&] { return Count() == 32; }));
    EXPECT_EQ(Got().back().info.frameNumber, 61u);
    EXPECT_EQ(m_session->Acks(), (std::vector<uint32_t>{26, 28, 60, 61}));
    // At speed 9 and above every new position is acknowledged, audio too.
    ASSERT_EQ(m_play.PlayBackControl(h, kPlaySpeed, 9, nullptr), 1);
    Push(0, kFrameTypeAudio, 62, kPlaybackT0, false);
    ASSERT_TRUE(Eventually([&] { return m_session->Acks().size() == 5; }));
}

TEST_F(PlaybackTest, ControlCodesSendTheDeviceActions) {
    const int32_t h = Start();
    m_session->Controls();
    struct Case {
        uint32_t code, value;
        std::vector<std::pair<int, int>> sent;
        uint32_t state;
    };
    const Case cases[] = {
        {kPlayPause, 6, {{3, 6}}, kPlaybackPaused},
        {kPlaySpeed, 7, {}, kPlaybackAtSpeed},               // both 8 or less: nothing
        {kPlaySpeed, 10, {{1, 10}}, kPlaybackAtSpeed},       // 9 or more
        {kPlaySpeed, 5, {{3, 5}, {1, 5}}, kPlaybackAtSpeed}, // from 9 or more down
        {kPlayReverse, 6, {{2, 6}}, kPlaybackReverse},
        {kPlaySpeed, 4, {{3, 4}, {1, 4}}, kPlaybackAtSpeed}, // out of reverse
        {kPlayNormal, 3, {{3, 6}}, kPlaybackPlaying},
        {77, 6, {}, kPlaybackPlaying},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.code * 100 + c.value);
        EXPECT_EQ(m_play.PlayBackControl(h, c.code, c.value, nullptr), 1);
        EXPECT_EQ(m_session->Controls(), c.sent);
        EXPECT_EQ(m_play.State(), c.state);
    }
    EXPECT_EQ(m_play.PlayBackControl(h + 1, kPlayPause, 6, nullptr), 0);
    // A jump restarts the device at the given second.
    EXPECT_EQ(m_play.PlayBackControl(h, kPlayJump, uint32_t(kPlaybackT0 / 1000000) + 30, nullptr),
              1);
    EXPECT_EQ(m_session->restarts, (std::vector<uint32_t>{uint32_t(kPlaybackT0 / 1000000) + 30}));
    EXPECT_EQ(m_play.Speed(), 6);
}

TEST_F(PlaybackTest, PausedTwoStepsReleaseExactlyTwoFrames) {
    const int32_t h = Start();
    ASSERT_EQ(m_play.PlayBackControl(h, kPlayPause, 6, nullptr), 1);
    for (uint32_t p = 0; p < 5; ++p)
        Push(0, kFrameTypeVideo, p, kPlaybackT0 + p * 40000, p == 0);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Count(), 0u);
    for (size_t n = 1; n <= 2; ++n) {
        ASSERT_EQ(m_play.PlayBackControl(h, kPlayStep, 6, nullptr), 1);
        ASSERT_TRUE(Eventually([&] { return Count() == n; }));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    EXPECT_EQ(Count(), 2u);
    ASSERT_EQ(m_play.PlayBackControl(h, kPlayNormal, 6, nullptr), 1);
    ASSERT_TRUE(Eventually([&] { return Count() == 5; }));
}

TEST_F(PlaybackTest, OnScreenTimeAndTheEndTimeOfTheRequest) {
    const _zr_time_ from = Zr(uint32_t(kPlaybackT0 / 1000000));
    const int32_t ch = 0;
    const int32_t h = m_play.PlayBackByTime(kPlaybackLogin, &ch, 1, &from, &from, nullptr);
    ASSERT_GT(h, 0);
    EXPECT_EQ(m_session->lastEnd.hour, 23);
    EXPECT_EQ(m_session->lastEnd.minute, 59);
    EXPECT_EQ(m_session->lastEnd.second, 59);
    EXPECT_EQ(m_session->lastEnd.day, 4);
    _zr_time_ t{};
    t.unused = 0x5A;
    SetSdkError(0);
    EXPECT_EQ(m_play.GetPlayBackOsdTime(h, &t), 0);
    EXPECT_EQ(LastError(), SORVANE_ERR_BAD_GREETING);
    Push(0, kFrameTypeAudio, 0, kPlaybackT0, false);
    // After the record at position 0 and before any video: 0 without an error.
    EXPECT_TRUE(Eventually([&] {
        SetSdkError(0);
        return m_play.GetPlayBackOsdTime(h, &t) == 0 && LastError() == 0;
    }));
    Push(0, kFrameTypeVideo, 1, kPlaybackT0, true);
    ASSERT_TRUE(Eventually([&] { return m_play.GetPlayBackOsdTime(h, &t) == 1; }));
    EXPECT_EQ(t.hour, 10);
    EXPECT_EQ(t.minute, 0);
    EXPECT_EQ(t.day, 4);
    EXPECT_EQ(t.month, 4);
    EXPECT_EQ(t.year, 113);
    EXPECT_EQ(t.unused, 0x5A);
    EXPECT_EQ(m_play.GetPlayBackOsdTime(h + 1, &t), 0);
}

TEST_F(PlaybackTest, StoppingOnePlaybackKeepsTheOtherAndAStartAfterTheEndPlays) {
    const int32_t a = Start({0});
    const int32_t b = Start({1});
    // An unknown handle changes nothing.
    EXPECT_EQ(m_play.StopPlayBack(b + 1000), 0);
    EXPECT_EQ(m_play.State(), kPlaybackPlaying);
    ASSERT_EQ(m_play.StopPlayBack(a), 1);
    EXPECT_TRUE(m_play.ThreadRunning());
    Push(1, kFrameTypeVideo, 0, kPlaybackT0, true);
    ASSERT_TRUE(Eventually([&] { return Count() == 1; }));
    EXPECT_EQ(Got()[0].handle, b);
    // End of the data: the thread leaves its loop; a new start plays without a stop.
    Push(1, kFrameTypeStreamEnd, 1, kPlaybackT0, false);
    ASSERT_TRUE(Eventually([&] { return !m_play.ThreadRunning(); }));
    const int32_t c = Start({2});
    Push(2, kFrameTypeVideo, 0, kPlaybackT0, true);
    ASSERT_TRUE(Eventually([&] { return Count() == 2; }));
    EXPECT_EQ(Got()[1].handle, c);
    EXPECT_EQ(m_play.StopPlayBack(b), 1);
    EXPECT_EQ(m_play.StopPlayBack(c), 1);
    EXPECT_FALSE(m_play.ThreadRunning());
    EXPECT_EQ(m_play.StopPlayBack(c), 0);
}

TEST_F(PlaybackTest, ARefusedStartGivesMinusOne) {
    m_session->accept = 0;
    const _zr_time_ from = Zr(uint32_t(kPlaybackT0 / 1000000));
    const int32_t ch = 0;
    EXPECT_EQ(m_play.PlayBackByTime(kPlaybackLogin, &ch, 1, &from, &from, nullptr), -1);
    EXPECT_EQ(m_session->stops, 1);
    EXPECT_EQ(m_play.PlayBackByTime(kPlaybackLogin + 1, &ch, 1, &from, &from, nullptr), -1);
    EXPECT_EQ(LastError(), SORVANE_ERR_UNKNOWN_HANDLE);
}

class PlaybackSimTest : public RecordsFixture {};

TEST_F(PlaybackSimTest, TwoChannelsPlayFromTheSimulatedDvrToTheEnd) {
    const auto clip = Clip(m_dir.path(), 176, 144, 25);
    if (clip.empty())
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    const uint32_t t0 = Utc(2013, 5, 4, 10);
    for (uint32_t ch : {1u, 3u}) {
        dvrsim::SimRecording r;
        r.channel = ch;
        r.start = t0;
        r.end = t0 + 4;
        r.width = 176;
        r.height = 144;
        r.frames = clip;
        m_store.Add(r);
    }
    CPlaybackManager play(LookupIn(m_manager), m_streams);
    struct Sink {
        std::mutex lock;
        std::map<uint32_t, std::vector<dvrsim::Bytes>> video;
    } sink;
    const int32_t channels[] = {1, 3};
    const _zr_time_ from = Zr(t0), to = Zr(t0 + 4);
    const int32_t h = play.PlayBackByTime(m_login, channels, 2, &from, &to, nullptr);
    ASSERT_GT(h, 0);
    ASSERT_EQ(play.SetPlayDataCallBack(
                  h,
                  [](int32_t, _sorvane_frame_info info, uint8_t* data, void* user) {
                      auto* s = static_cast<Sink*>(user);
                      std::lock_guard<std::mutex> g(s->lock);
                      if (info.frameType == kFrameTypeVideo)
                          s->video[info.channel].emplace_back(data, data + info.dataLength);
                  },
                  &sink),
              1);
    // Real time: 4 s of video at normal speed, so move the clock along.
    const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (play.ThreadRunning() && std::chrono::steady_clock::now() < end) {
        std::this_thread::sleep_for(std::chrono::milliseconds(2));
        TestClock::Advance(20);
    }
    TestClock::Reset();
    EXPECT_EQ(play.State(), kPlaybackStopped);
    std::lock_guard<std::mutex> g(sink.lock);
    for (uint32_t ch : {1u, 3u}) {
        ASSERT_EQ(sink.video[ch].size(), 100u) << ch;
        for (size_t i = 0; i < 100; ++i)
            EXPECT_EQ(sink.video[ch][i], clip[i % clip.size()].bytes) << ch << " " << i;
    }
    // The device heard acknowledgements on the playback stream.
    EXPECT_GT(m_device.CountRequests(0x150B), 10u);
    EXPECT_EQ(play.StopPlayBack(h), 1);
    EXPECT_TRUE(Eventually([&] { return m_device.CountRequests(0x1507) == 1; }));
}

} // namespace
