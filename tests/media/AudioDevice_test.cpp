// The audio layer over the null backend: capture of fed samples in blocks,
// playback in order with volume, and stops that always join.
#include "media/AudioPlayer.h"
#include "media/AudioRecorder.h"
#include "media/NullAudio.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <mutex>
#include <numeric>
#include <vector>

using namespace platform::media;

namespace {
constexpr uint32_t kDeviceWaitMs = 10000; // generous upper bound for thread hand-offs

// Consecutive values make a lost, repeated or reordered sample show up in a plain vector
// comparison. The largest ramp here ends at 1059, well inside int16_t.
std::vector<int16_t> Ramp(size_t n, int16_t start = 0) {
    std::vector<int16_t> v(n);
    std::iota(v.begin(), v.end(), start);
    return v;
}
} // namespace

// The variable is set for the whole process and not restored, so it also holds for tests that run
// later in it. Channel counts 0 and 3 and a sample rate of 0 are refused with a null stream.
TEST(AudioDevice, NullRequestedByEnvironmentOpensStreamsAndInvalidFormatsAreRefused) {
    ::setenv("ORVO_AUDIO", "null", 1);
    EXPECT_NE(OpenAudioPlayback({8000, 1}), nullptr);
    EXPECT_NE(OpenAudioCapture({8000, 2}), nullptr);
    EXPECT_EQ(OpenAudioPlayback({8000, 0}), nullptr);
    EXPECT_EQ(OpenAudioPlayback({8000, 3}), nullptr);
    EXPECT_EQ(OpenAudioCapture({0, 1}), nullptr);
}

TEST(AudioDevice, OverrideBackendReceivesEveryOpen) {
    NullAudioBackend backend;
    {
        ScopedAudioBackend scope(backend);
        // Both streams are declared after the scope object, so they are destroyed before the
        // override ends.
        auto p = OpenAudioPlayback({8000, 1});
        auto c = OpenAudioCapture({8000, 1});
        EXPECT_EQ(backend.PlaybackOpens(), 1u);
        EXPECT_EQ(backend.CaptureOpens(), 1u);
        backend.SetOpenFails(true);
        EXPECT_EQ(OpenAudioPlayback({8000, 1}), nullptr);
    }
    // The refused open did not raise the count: it is still 1 after two playback attempts.
    EXPECT_EQ(backend.PlaybackOpens(), 1u);
}

TEST(AudioRecorder, DeliversFedSamplesInWholeBlocksAndStopsWhileWaiting) {
    NullAudioBackend backend;
    ScopedAudioBackend scope(backend);
    // Guards got and sizes, which the recorder's thread fills through the callback.
    std::mutex m;
    std::vector<int16_t> got;
    std::vector<size_t> sizes;
    AudioRecorder rec;
    ASSERT_TRUE(rec.Start({8000, 1}, 320, [&](const int16_t* s, size_t frames) {
        std::lock_guard<std::mutex> lock(m);
        got.insert(got.end(), s, s + frames);
        sizes.push_back(frames);
    }));
    // A recorder that is already running refuses a second Start, and the first callback stays in
    // use, as the samples below show.
    EXPECT_FALSE(rec.Start({8000, 1}, 320, [](const int16_t*, size_t) {}));
    const auto fed = Ramp(3 * 320 + 100);
    backend.Feed(fed.data(), fed.size());
    // Three whole blocks are taken; the 100 left wait for more.
    ASSERT_TRUE(backend.WaitPendingCapture(100, kDeviceWaitMs));
    rec.Stop(); // the thread waits in Read: Stop must still join
    std::lock_guard<std::mutex> lock(m);
    EXPECT_EQ(sizes, (std::vector<size_t>{320, 320, 320}));
    EXPECT_EQ(got, std::vector<int16_t>(fed.begin(), fed.begin() + 960));
}

TEST(AudioPlayer, PlaysBlocksInOrderWithVolumeAndReturnsEachBlock) {
    NullAudioBackend backend;
    ScopedAudioBackend scope(backend);
    std::mutex m;
    std::vector<intptr_t> done;
    AudioPlayer player;
    ASSERT_TRUE(player.Open({8000, 2}, [&](void* c) {
        std::lock_guard<std::mutex> lock(m);
        done.push_back(reinterpret_cast<intptr_t>(c));
    }));
    std::vector<int16_t> a = {1000, 1000, -2000, -2000};
    std::vector<int16_t> b(3000, 400); // spans several device writes
    // 0xFFFF leaves a sample unchanged. 0x8000 scales 1000 to 1000 * 32768 / 65535 = 500 and 400
    // to 200 in integer arithmetic.
    player.SetVolume(0xFFFF, 0x8000);  // right channel at about half
    ASSERT_TRUE(player.Queue(reinterpret_cast<const uint8_t*>(a.data()), 8 + 1, (void*)1));
    ASSERT_TRUE(player.Queue(reinterpret_cast<const uint8_t*>(b.data()), b.size() * 2, (void*)2));
    ASSERT_TRUE(backend.WaitPlayed(4 + b.size(), kDeviceWaitMs));
    // Close comes before done is read without the lock, because the callback must not be running
    // any more by then.
    player.Close();
    const auto played = backend.Played();
    ASSERT_EQ(played.size(), 4 + b.size()); // the odd byte is cut off with its frame
    EXPECT_EQ(played[0], 1000);
    EXPECT_EQ(played[1], 1000 * 0x8000 / 0xFFFF);
    EXPECT_EQ(played[2], -2000);
    EXPECT_EQ(played[4], 400);
    EXPECT_EQ(played[5], 400 * 0x8000 / 0xFFFF);
    EXPECT_EQ(done, (std::vector<intptr_t>{1, 2}));
    EXPECT_FALSE(player.Queue(reinterpret_cast<const uint8_t*>(a.data()), 8, nullptr));
}

TEST(AudioPlayer, CloseWhileTheDeviceHoldsABlockReturnsEveryBlockAndJoins) {
    NullAudioBackend backend;
    ScopedAudioBackend scope(backend);
    // A held device never finishes its block, so Close meets one block in the device and two still
    // queued.
    backend.SetHold(true);
    std::atomic<int> done{0};
    AudioPlayer player;
    ASSERT_TRUE(player.Open({8000, 1}, [&](void*) { ++done; }));
    std::vector<int16_t> s(160, 7);
    for (int i = 0; i < 3; ++i)
        player.Queue(reinterpret_cast<const uint8_t*>(s.data()), 320, nullptr);
    // Without this wait Close could run before the player's thread has reached the device, and the
    // blocked case would not be tested.
    ASSERT_TRUE(backend.WaitHeld(1, kDeviceWaitMs));
    player.Close();
    // Each queued block is handed back exactly once although none was played; a caller that frees
    // buffers in the callback depends on this.
    EXPECT_EQ(done.load(), 3);
    EXPECT_EQ(backend.PlayedCount(), 0u);
}
