/*
 * Checks the live manager from both ends: what its subscriptions send to a simulated DVR, and
 * which records reach the callback, in what order and when. The first two tests go through the
 * simulator, reading the mask requests it received and the media it ticks out. The DirectFrames
 * tests write records straight into the stream buffer, so frame times, key flags and sizes can be
 * chosen exactly. Delivery runs on its own thread, so results are waited for with Eventually
 * before they are compared.
 */
#include "CHisi_AudioCodec.h"
#include "LiveFixture.h"

#include <cstring>

namespace {

using namespace livetest;

// Joins two little-endian words, low word first. The high word is widened before the shift, since
// shifting a 32-bit value by 32 is undefined.
uint64_t Le64(const uint8_t* p) {
    return uint64_t(halbrek::GetLe32(p)) | uint64_t(halbrek::GetLe32(p + 4)) << 32;
}

// Bit n of a mask stands for channel n, so channel 5 is 1 << 5 = 0x20. Each request carries the
// complete state after the step, not just the change.
TEST_F(LiveFixture, SubscriptionsChangeTheStreamMasksByChannel) {
    Dvr dvr(false);
    const int32_t device = Login(dvr);
    ASSERT_GT(device, 0);
    struct Step {
        const char* name;
        std::function<int32_t()> call;
        // In these rows 0x1201 goes with main streams alone, 0x1202 with a non-empty sub mask, and
        // 0x1203 with nothing left subscribed.
        uint32_t code; // 0: nothing sent
        // The last mask is the union of the other two: 0x1 | 0x20 = 0x21 after the second step.
        uint64_t main, subOnly, all;
    };
    // Captured by reference: the play steps fill in the handles that the later stop steps read, so
    // the order of the rows matters.
    int32_t a = 0, b = 0;
    const std::vector<Step> steps = {
        {"main 0", [&] { return a = Play(device, 0, 0); }, 0x1201, 0x1, 0, 0x1},
        {"sub 5", [&] { return b = Play(device, 5, 1); }, 0x1202, 0x1, 0x20, 0x21},
        {"stop main 0", [&] { return m_live.StopLivePlay(a); }, 0x1202, 0, 0x20, 0x20},
        {"stop sub 5", [&] { return m_live.StopLivePlay(b); }, 0x1203, 0, 0, 0},
        {"main 1 again first", [&] { return Play(device, 1, 0); }, 0x1201, 0x2, 0, 0x2},
    };
    size_t seen = 0;
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        // Fits both kinds of step: a play returns a positive handle, a successful stop returns 1.
        EXPECT_GT(s.call(), 0);
        // Exactly one new request per step. It must be an ASSERT, because the next line indexes
        // that request.
        ASSERT_TRUE(Eventually([&] { return dvr.MaskRequests().size() == seen + 1; }));
        const auto r = dvr.MaskRequests()[seen++];
        EXPECT_EQ(r.code, s.code);
        // The last mask starts at byte 28 and takes 8 bytes, so it ends exactly at 36; a shorter
        // payload would be read past its end.
        ASSERT_EQ(r.payload.size(), 36u);
        EXPECT_EQ(Le64(r.payload.data() + 4), s.main);
        EXPECT_EQ(Le64(r.payload.data() + 12), s.subOnly);
        EXPECT_EQ(Le64(r.payload.data() + 28), s.all);
    }
    // One subscription per device and channel, whatever the stream kind.
    EXPECT_EQ(Play(device, 1, 0), -2);
    EXPECT_EQ(Play(device, 1, 1), -2);
    EXPECT_EQ(m_live.SubscriptionCount(), 1u);
    // Unknown device: the subscription fails and leaves nothing behind.
    EXPECT_EQ(Play(0x7123, 0, 0), -1);
    EXPECT_EQ(m_live.SubscriptionCount(), 1u);
    // Unknown, stale and forged live handles.
    for (int32_t bad : {a, 0, -1, 0x12345}) {
        // Reset before every call, so that the 20 is known to come from that call and not from the
        // one before.
        GetLastErrorTable().SetLastError(0);
        EXPECT_EQ(m_live.StopLivePlay(bad), 0);
        EXPECT_EQ(LastError(), 20);
        GetLastErrorTable().SetLastError(0);
        EXPECT_EQ(m_live.SetLiveDataCallBack(bad, &Recorder::Live, nullptr), 0);
        EXPECT_EQ(LastError(), 20);
        GetLastErrorTable().SetLastError(0);
        EXPECT_EQ(m_live.PTZControl(bad, 1, 0, 3), 0);
        EXPECT_EQ(LastError(), 20);
    }
    // PTZ calls on bad handles must fail locally, without a request reaching the device.
    EXPECT_EQ(dvr.device.CountRequests(0x1702), 0u);
}

TEST_F(LiveFixture, FormatVideoAndAudioOfMainAndSubStreamsArriveInOrder) {
    if (!Clips::Get().ok)
        GTEST_SKIP() << "ffmpeg with libx264 is not available";
    Dvr dvr;
    dvr.device.Media().SetAudio(dvrsim::SimAudio::ALaw);
    const int32_t device = Login(dvr);
    ASSERT_GT(device, 0);
    const int32_t main = Play(device, 0, 0);
    const int32_t sub = Play(device, 2, 1);
    ASSERT_GT(main, 0);
    ASSERT_GT(sub, 0);
    ASSERT_TRUE(Eventually([&] { return dvr.MaskRequests().size() == 2; }));
    constexpr int kTicks = 6;
    dvr.Tick(kTicks);
    // Per stream: video format, audio format, then video and audio per tick.
    const size_t expected = 2 * (2 + 2 * kTicks);
    // With six ticks this is 2 * (2 + 12) = 28 records.
    ASSERT_TRUE(Eventually([&] { return m_recorder.Size() == expected; }));
    const auto items = m_recorder.Items();
    struct Want {
        int32_t live;
        uint32_t type, channel, flags, width;
    };
    // Main comes before sub within a tick, and the two format records only precede a stream's
    // first media. The types therefore run 5, 6, 1, 2 for main, the same for sub, then 1, 2 for
    // each stream per tick.
    std::vector<Want> want;
    for (int t = 0; t < kTicks; ++t)
        for (const Want stream : {Want{main, 0, 0, 0x40, 704}, Want{sub, 0, 2, 0x80, 352}}) {
            if (t == 0) {
                want.push_back({stream.live, 5, stream.channel, stream.flags, stream.width});
                want.push_back({stream.live, 6, stream.channel, stream.flags, stream.width});
            }
            want.push_back({stream.live, 1, stream.channel, stream.flags, stream.width});
            want.push_back({stream.live, 2, stream.channel, stream.flags, stream.width});
        }
    ASSERT_EQ(want.size(), items.size());
    // Video frames seen so far per stream, main at 0 and sub at 1; the count doubles as clip index
    // and expected frame number.
    size_t video[2] = {0, 0};
    CHisi_AudioCodec alaw;
    ASSERT_TRUE(alaw.Init(1));
    for (size_t i = 0; i < items.size(); ++i) {
        SCOPED_TRACE(i);
        const Delivered& d = items[i];
        EXPECT_EQ(d.live, want[i].live);
        EXPECT_EQ(d.info.frameType, want[i].type);
        EXPECT_EQ(d.info.channel, want[i].channel);
        EXPECT_EQ(d.info.flags, want[i].flags);
        EXPECT_EQ(d.info.deviceHandle, uint32_t(device));
        EXPECT_EQ(d.info.streamId, 0u);
        const int kind = d.live == main ? 0 : 1;
        if (d.info.frameType == 5) {
            // The format record holds the width at byte 4, the height at byte 8 and the codec tag
            // at byte 16.
            ASSERT_EQ(d.data.size(), 40u);
            EXPECT_EQ(halbrek::GetLe32(d.data.data() + 4), want[i].width);
            EXPECT_EQ(std::memcmp(d.data.data() + 16, "H264", 4), 0);
        } else if (d.info.frameType == 6) {
            ASSERT_EQ(d.data.size(), 18u);
            EXPECT_EQ(d.data[0], 6); // A-law
        } else if (d.info.frameType == 1) {
            const auto& clip = kind == 0 ? Clips::Get().main : Clips::Get().sub;
            EXPECT_EQ(d.data, clip[video[kind]].bytes);
            // The clips have a key frame every 25 frames, so within six ticks only frame 0 is one.
            EXPECT_EQ(d.info.keyFrame, video[kind] == 0 ? 1u : 0u);
            EXPECT_EQ(d.info.frameNumber, video[kind]);
            EXPECT_EQ(d.info.width, want[i].width);
            ++video[kind];
        } else {
            uint8_t pcm[2048];
            uint32_t n = 0;
            ASSERT_TRUE(alaw.Decode(d.data.data(), uint32_t(d.data.size()), pcm, sizeof pcm, &n));
            // 640 bytes are 320 samples of 16 bits.
            EXPECT_EQ(n, 640u);
        }
    }
    uint8_t format[40];
    // The formats can also be asked for by live handle; 288 is the height of the sub clip.
    ASSERT_TRUE(m_live.GetVideoFormat(sub, format));
    EXPECT_EQ(halbrek::GetLe32(format + 8), 288u);
    uint8_t wave[18];
    EXPECT_TRUE(m_live.GetAudioFormat(main, wave));
    // After StopLivePlay the callback is never called again.
    EXPECT_EQ(m_live.StopLivePlay(main), 1);
    // Cleared after the stop, so records delivered earlier cannot be mistaken for late ones.
    m_recorder.Clear();
    dvr.Tick(2);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Count(1) == 2; }));
    for (const auto& d : m_recorder.Items())
        EXPECT_EQ(d.live, sub);
}

/** Frames written straight into stream 0 for a subscribed channel. */
class DirectFrames : public LiveFixture {
protected:
    // The base set-up comes first, since logging in and playing need the transport and the live
    // manager running.
    void SetUp() override {
        LiveFixture::SetUp();
        ASSERT_GT(m_device = Login(m_dvr), 0);
        ASSERT_GT(m_handle = Play(m_device, 3, 0), 0);
    }
    // Every data byte is set to the tag, so a delivered record can be recognised by its first
    // byte. Device, channel 3 and flags 0x40 match the main stream played in SetUp.
    void Push(uint32_t type, uint64_t timeUs, bool key = false, uint32_t size = 8,
              uint8_t tag = 0) {
        _sorvane_frame_info info{};
        info.deviceHandle = uint32_t(m_device);
        info.channel = 3;
        info.frameType = type;
        info.dataLength = size;
        info.keyFrame = key;
        info.flags = 0x40;
        info.timeUs = timeUs;
        std::vector<uint8_t> data(size, tag);
        ASSERT_EQ(m_streams.PushFrame(0, info, data.data()), 1);
    }
    // The tags in order of delivery; a record without data counts as 0.
    std::vector<uint8_t> Tags() const {
        std::vector<uint8_t> out;
        for (const auto& d : m_recorder.Items())
            out.push_back(d.data.empty() ? 0 : d.data[0]);
        return out;
    }
    Dvr m_dvr{false};
    int32_t m_device = 0;
    int32_t m_handle = 0;
};

TEST_F(DirectFrames, VideoIsPacedByFrameTimeOnTheReplaceableClock) {
    const uint64_t t0 = 1700000000000000ull;
    Push(1, t0, true, 8, 1);             // first video: released after the first wait
    Push(2, t0, false, 8, 2);            // audio behind it
    Push(1, t0 + 3000000, false, 8, 3);  // 3 s later
    Push(2, t0 + 3000000, false, 8, 4);  // waits behind the video frame
    Push(1, t0 + 23000000, false, 8, 5); // a 20 s jump: released at once
    Push(1, t0 + 23000000, false, 8, 6); // not later: at once
    Push(1, t0 + 23040000, false, 8, 7); // 40 ms later
    ASSERT_TRUE(Eventually([&] { return m_recorder.Size() == 2; }));
    // Three seconds on the clock have not passed: the second video waits.
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    // Real time has passed but the test clock has not moved. Tag 3 is still held, and audio tag 4
    // must not overtake it.
    EXPECT_EQ(Tags(), (std::vector<uint8_t>{1, 2}));
    // This single advance is expected to let out all five remaining records, including tag 7 with
    // its 40 ms gap.
    platform::os::TestClock::Advance(3000);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Size() == 7; }));
    EXPECT_EQ(Tags(), (std::vector<uint8_t>{1, 2, 3, 4, 5, 6, 7}));
}

// The counter is atomic because the callback runs on the delivery thread while the test reads it.
// A live manager that held a lock, or waited for running callbacks, during this stop would
// deadlock.
struct SelfStopper {
    CLiveManager* live;
    std::atomic<int> calls{0};
    static void Callback(int32_t handle, _sorvane_frame_info, uint8_t*, void* user) {
        auto* self = static_cast<SelfStopper*>(user);
        self->calls++;
        // Re-entering the live manager from its own callback.
        EXPECT_EQ(self->live->StopLivePlay(handle), 1);
    }
};

struct CountingSink : ILiveRecordSink {
    std::atomic<int> records{0};
    void OnLiveRecord(const _sorvane_frame_info&, const uint8_t*) override { records++; }
};

// Three audio records are pushed, which need no key frame. The callback stops the stream on the
// first and so runs once, yet the sink must still count three.
TEST_F(DirectFrames, ACallbackMayStopItsOwnStreamAndRecordingsSeeEveryRecord) {
    CountingSink sink;
    m_live.SetRecordSink(&sink);
    SelfStopper stopper{&m_live};
    ASSERT_EQ(m_live.SetLiveDataCallBack(m_handle, &SelfStopper::Callback, &stopper), 1);
    const uint64_t t = 1700000000000000ull;
    Push(2, t);
    Push(2, t);
    Push(2, t);
    ASSERT_TRUE(Eventually([&] { return sink.records == 3; }));
    EXPECT_EQ(stopper.calls, 1);
    EXPECT_EQ(m_live.SubscriptionCount(), 0u);
    // The sink is a local object and the delivery thread is still running, so it is detached
    // before it goes out of scope.
    m_live.SetRecordSink(nullptr);
}

TEST_F(DirectFrames, VideoWaitsForAKeyFrameAfterEachLivePlayAndShortFormatsAreIgnored) {
    const uint64_t t = 1700000000000000ull;
    Push(1, t, false, 8, 1);  // not a key frame: dropped by the gate
    Push(2, t, false, 8, 2);  // audio passes at once
    Push(5, t, false, 20, 3); // a format frame shorter than 40 bytes: ignored
    Push(6, t, false, 10, 4); // shorter than 18 bytes: ignored
    // Exactly 40 bytes, and 18 for the audio format below, are the smallest sizes accepted.
    Push(5, t, false, 40, 5);
    Push(6, t, false, 18, 6);
    // The key frame opens the gate, so the ordinary frame after it passes too.
    Push(1, t, true, 8, 7);
    Push(1, t, false, 8, 8);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Size() == 5; }));
    EXPECT_EQ(Tags(), (std::vector<uint8_t>{2, 5, 6, 7, 8}));
    // Played again, the channel waits for a key frame again.
    ASSERT_EQ(m_live.StopLivePlay(m_handle), 1);
    // The new handle replaces the stopped one. Tag 9 is then dropped although the previous
    // subscription had already seen a key frame.
    ASSERT_GT(m_handle = Play(m_device, 3, 0), 0);
    m_recorder.Clear();
    Push(1, t + 40000, false, 8, 9);
    Push(2, t + 40000, false, 8, 10);
    Push(1, t + 80000, true, 8, 11);
    ASSERT_TRUE(Eventually([&] { return m_recorder.Size() == 2; }));
    EXPECT_EQ(Tags(), (std::vector<uint8_t>{10, 11}));
}

} // namespace
