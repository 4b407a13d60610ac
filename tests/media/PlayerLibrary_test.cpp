// The player library's talk loop over the null backend: microphone samples
// come out of the dual-talk callback as camera talk packs, and camera frames
// come out of the loudspeaker as decoded samples.
#include "media/CameraTalkFrame.h"
#include "media/G711Codec.h"
#include "media/NullAudio.h"
#include "media/PlayerLibrary.h"
#include "os/ByteIo.h"
#include "os/Clock.h"

#include <gtest/gtest.h>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

using namespace platform::media;
using platform::os::GetU32;

namespace {
constexpr uint32_t kPlayerWaitMs = 10000;
// The format under which every talk in these tests is started. The format check below changes one
// of its first four values at a time and expects each variant to be refused.
constexpr KvPlayerAudioFormat kTalkFormat{8000, 16, 1, 7, 0};

// Collects what OnCapture receives. The packs may arrive on a thread other than the test's, so
// they are touched only while m is held, also after the talk has been stopped.
struct Captured {
    std::mutex m;
    std::condition_variable cond;
    std::vector<std::vector<uint8_t>> packs;
    // True as soon as at least n packs are there, also when they came before the call; false after
    // 10 s. More than n may have arrived, so a test that needs an exact count checks it after the
    // stop.
    bool WaitFor(size_t n) {
        std::unique_lock<std::mutex> lock(m);
        return cond.wait_for(lock, std::chrono::milliseconds(kPlayerWaitMs),
                             [&] { return packs.size() >= n; });
    }
};

// Copies the bytes, so a pack stays readable after the callback has returned. The user pointer
// must be the Captured given at registration, and that object must outlive the talk.
int32_t OnCapture(int32_t length, const uint8_t* data, void* user) {
    auto* c = static_cast<Captured*>(user);
    std::lock_guard<std::mutex> lock(c->m);
    c->packs.emplace_back(data, data + length);
    c->cond.notify_all();
    return 0;
}

// A 440 Hz sine at 8 kHz whose peak of 12000 fits 16 bits. The cast cuts towards zero: sample 5 is
// 12000 * sin(99 degrees) = 11852.3, stored as 11852.
std::vector<int16_t> Tone(size_t n) {
    std::vector<int16_t> v(n);
    for (size_t i = 0; i < n; ++i)
        v[i] = static_cast<int16_t>(12000 * std::sin(2 * M_PI * 440 * i / 8000.0));
    return v;
}

// Gives each test a talk instance of its own over the null backend. TearDown expects the
// destruction to succeed, so a test must leave m_instance alive. TearDown runs before the members
// go, and m_scope, which refers to m_backend, is destroyed before it.
class PlayerLibraryTest : public ::testing::Test {
protected:
    void SetUp() override {
        m_instance = kv_player_createPlayInstance(kPlayerStreamKindTalk, 3);
        ASSERT_GT(m_instance, 0);
    }
    void TearDown() override { EXPECT_EQ(kv_player_destroyPlayInstance(m_instance), 0); }
    NullAudioBackend m_backend;
    ScopedAudioBackend m_scope{m_backend};
    int32_t m_instance = 0;
};
} // namespace

TEST_F(PlayerLibraryTest, HandlesKindsAndFormatsAreChecked) {
    EXPECT_EQ(kv_player_createPlayInstance(0x58590002, 3), -1);
    // Only bit 16 is flipped, so the lower 16 bits still match the live handle and a lookup by
    // these alone would wrongly accept it.
    const int32_t forged = m_instance ^ 0x10000; // same slot, other generation
    for (int32_t h : {0, -1, forged}) {
        EXPECT_EQ(kv_player_StartDualTalk(h, &kTalkFormat), -1);
        EXPECT_EQ(kv_player_registerSetDualCallback(h, OnCapture, nullptr), -1);
        const uint8_t b[4] = {};
        EXPECT_EQ(kv_player_inputNetFrame(h, b, 4), -1);
        EXPECT_EQ(kv_player_StopDualTalk(h), -1);
        EXPECT_EQ(kv_player_destroyPlayInstance(h), -1);
    }
    EXPECT_EQ(kv_player_StartDualTalk(m_instance, nullptr), -1);
    for (KvPlayerAudioFormat f :
         {KvPlayerAudioFormat{16000, 16, 1, 7, 0}, KvPlayerAudioFormat{8000, 8, 1, 7, 0},
          KvPlayerAudioFormat{8000, 16, 2, 7, 0}, KvPlayerAudioFormat{8000, 16, 1, 6, 0}})
        EXPECT_EQ(kv_player_StartDualTalk(m_instance, &f), -1) << f.samplesPerSec << f.codec;
    // Formats were refused above with a working backend; here the right format fails because
    // nothing opens. An instance can still be created afterwards, so creation itself needs no
    // sound device.
    m_backend.SetOpenFails(true); // no sound device at all
    EXPECT_EQ(kv_player_StartDualTalk(m_instance, &kTalkFormat), -1);
    const int32_t other = kv_player_createPlayInstance(kPlayerStreamKindTalk, 3);
    ASSERT_GT(other, 0);
    EXPECT_NE(other, m_instance);
    EXPECT_EQ(kv_player_destroyPlayInstance(other), 0);
    // The first destruction made the handle stale, so the second is refused.
    EXPECT_EQ(kv_player_destroyPlayInstance(other), -1);
}

TEST_F(PlayerLibraryTest, MicrophoneBlocksBecomeWholeFrameTalkPacks) {
    platform::os::TestClock::Reset();
    Captured cap;
    ASSERT_EQ(kv_player_StartDualTalk(m_instance, &kTalkFormat), 0);
    ASSERT_EQ(kv_player_registerSetDualCallback(m_instance, OnCapture, &cap), 0);
    // With 320 samples to a block this is 2 * 320 + 17 = 657 samples: two packs and a remainder.
    const auto tone = Tone(2 * kTalkFrameSamples + 17);
    m_backend.Feed(tone.data(), tone.size());
    ASSERT_TRUE(cap.WaitFor(2));
    // Stopped before cap.m is taken: OnCapture needs that mutex, and a callback still under way
    // could otherwise be blocked while the stop waits for it.
    ASSERT_EQ(kv_player_StopDualTalk(m_instance), 0);
    const uint32_t now = static_cast<uint32_t>(platform::os::UtcMillis() / 1000);
    std::lock_guard<std::mutex> lock(cap.m);
    ASSERT_EQ(cap.packs.size(), 2u); // the 17 samples short of a block stay unsent
    for (size_t p = 0; p < 2; ++p) {
        const auto& pack = cap.packs[p];
        ASSERT_EQ(pack.size(), kTalkPackBytes);
        // Ids start at 1 in a new instance. The pack is a 24-byte header, a 32-byte frame header
        // and 320 A-law bytes; the pack size field counts only the last two, 352.
        EXPECT_EQ(GetU32(&pack[0]), p + 1);      // frame id
        EXPECT_EQ(GetU32(&pack[4]), 320u);       // frame size
        EXPECT_EQ(GetU32(&pack[8]), 32u + 320u); // pack size
        EXPECT_EQ(pack[20], 1);                  // whole frame
        const uint8_t* frame = &pack[24];
        EXPECT_EQ(GetU32(frame + 4), 320u);
        EXPECT_EQ(frame[13], 3);                 // audio
        // The subtraction is unsigned, so a stamp later than now would wrap to a huge number and
        // fail too.
        EXPECT_LE(now - GetU32(frame + 16), 2u); // seconds time stamp
        for (size_t i = 0; i < kTalkFrameSamples; ++i)
            ASSERT_EQ(frame[32 + i], AlawFromLinear(tone[p * kTalkFrameSamples + i])) << i;
    }
}

TEST_F(PlayerLibraryTest, CameraFramesArePlayedDecoded) {
    std::vector<uint8_t> alaw(kTalkFrameSamples);
    // The cast keeps the value modulo 256, for example 37 * 7 = 259 becomes 3. As 7 is odd, the
    // first 256 entries go through every A-law code once.
    for (size_t i = 0; i < alaw.size(); ++i)
        alaw[i] = static_cast<uint8_t>(i * 7);
    uint8_t pack[kTalkPackBytes];
    ASSERT_EQ(BuildTalkPack(alaw.data(), alaw.size(), 9, 1400000000, pack, sizeof pack),
              kTalkPackBytes);
    const uint8_t* frame = pack + kCameraPackHeaderSize; // what the network client hands on
    const int32_t frameLen = kCameraFrameHeaderSize + kTalkFrameSamples;

    // The very frame that is accepted after the start, so the missing talk is the sole reason for
    // the refusal.
    EXPECT_EQ(kv_player_inputNetFrame(m_instance, frame, frameLen), -1); // not talking
    ASSERT_EQ(kv_player_StartDualTalk(m_instance, &kTalkFormat), 0);
    ASSERT_EQ(kv_player_inputNetFrame(m_instance, frame, frameLen), 0);
    ASSERT_EQ(kv_player_inputNetFrame(m_instance, alaw.data(), 100), 0); // bare A-law
    ASSERT_TRUE(m_backend.WaitPlayed(kTalkFrameSamples + 100, kPlayerWaitMs));

    // A well-formed header announcing 4 bytes, but with kind 1 where audio has 3.
    uint8_t video[kCameraFrameHeaderSize + 4] = {};
    video[4] = 4;
    video[13] = 1;
    EXPECT_EQ(kv_player_inputNetFrame(m_instance, video, sizeof video), -1);
    // One sample over a second at 8 kHz: 8001 A-law bytes decode to 16002 bytes of 16-bit sound.
    std::vector<uint8_t> tooLong(8001, 0xD5);
    EXPECT_EQ(kv_player_inputNetFrame(m_instance, tooLong.data(), 8001), -1);
    EXPECT_EQ(kv_player_inputNetFrame(m_instance, frame, 0), -1);
    EXPECT_EQ(kv_player_inputNetFrame(m_instance, nullptr, 10), -1);
    ASSERT_EQ(kv_player_StopDualTalk(m_instance), 0);

    const auto played = m_backend.Played();
    // The exact count of 320 + 100 also shows that none of the refused inputs reached the
    // loudspeaker.
    ASSERT_EQ(played.size(), kTalkFrameSamples + 100);
    for (size_t i = 0; i < kTalkFrameSamples; ++i)
        ASSERT_EQ(played[i], AlawToLinear(alaw[i])) << i;
    for (size_t i = 0; i < 100; ++i)
        ASSERT_EQ(played[kTalkFrameSamples + i], AlawToLinear(alaw[i])) << i;
}

TEST_F(PlayerLibraryTest, ClearedCallbackIsNotCalledAndRestartingReplacesTheTalk) {
    Captured cap;
    ASSERT_EQ(kv_player_StartDualTalk(m_instance, &kTalkFormat), 0);
    ASSERT_EQ(kv_player_registerSetDualCallback(m_instance, OnCapture, &cap), 0);
    ASSERT_EQ(kv_player_registerSetDualCallback(m_instance, nullptr, nullptr), 0);
    const auto tone = Tone(kTalkFrameSamples);
    m_backend.Feed(tone.data(), tone.size());
    // The block has to be consumed before the restart, since the id check at the end counts on it
    // having been packed.
    ASSERT_TRUE(m_backend.WaitPendingCapture(0, kPlayerWaitMs));
    // Starting again while talking stops the old capture first.
    ASSERT_EQ(kv_player_StartDualTalk(m_instance, &kTalkFormat), 0);
    EXPECT_EQ(m_backend.CaptureOpens(), 2u);
    ASSERT_EQ(kv_player_registerSetDualCallback(m_instance, OnCapture, &cap), 0);
    m_backend.Feed(tone.data(), tone.size());
    ASSERT_TRUE(cap.WaitFor(1));
    ASSERT_EQ(kv_player_StopDualTalk(m_instance), 0);
    ASSERT_EQ(kv_player_StopDualTalk(m_instance), 0); // stopping twice is harmless
    std::lock_guard<std::mutex> lock(cap.m);
    EXPECT_EQ(cap.packs.size(), 1u);
    // The block fed while no callback was set used up id 1, and the restart did not set the count
    // back.
    EXPECT_EQ(GetU32(&cap.packs[0][0]), 2u); // the frame ids run on across talks
}
