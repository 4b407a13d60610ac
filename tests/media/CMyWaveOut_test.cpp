// The wave-out player's buffer rules over the null backend: eight buffers in
// a ring, drops when closed, over-long or when the next buffer still plays.
#include "media/CMyWaveOut.h"
#include "media/NullAudio.h"
#include "os/OsHelpers.h"

#include <gtest/gtest.h>

#include <vector>

using platform::media::NullAudioBackend;
using platform::media::PcmWaveFormat;
using platform::media::ScopedAudioBackend;
using platform::media::WAVEFORMATEX;

namespace {
constexpr uint32_t kWaveOutWaitMs = 10000;

// Polls (bounded) until the player thread has handed buffer i back.
bool WaitFree(const CMyWaveOut& w, uint32_t i) {
    for (int n = 0; n < 5000 && w.BufferInUse(i); ++n)
        SleepMs(2);
    return !w.BufferInUse(i);
}

class CMyWaveOutTest : public ::testing::Test {
protected:
    NullAudioBackend m_backend;
    ScopedAudioBackend m_scope{m_backend};
    std::vector<int16_t> m_block = std::vector<int16_t>(800, 1234); // 100 ms at 8 kHz
    void WriteBlock(CMyWaveOut& w) { w.Write(m_block.data(), m_block.size() * 2); }
};
} // namespace

TEST_F(CMyWaveOutTest, ClosedOrUnopenablePlayerDropsEverything) {
    CMyWaveOut w;
    WriteBlock(w);
    EXPECT_EQ(w.SetVolume(0xFFFFFFFF), 0);
    m_backend.SetOpenFails(true);
    EXPECT_EQ(w.Open(PcmWaveFormat(8000, 1)), 0);
    WriteBlock(w);
    EXPECT_EQ(w.RingPosition(), 0u);
    m_backend.SetOpenFails(false);
    WAVEFORMATEX eightBit = PcmWaveFormat(8000, 1);
    eightBit.wBitsPerSample = 8;
    EXPECT_EQ(w.Open(eightBit), 0);
    WAVEFORMATEX adpcm = PcmWaveFormat(8000, 1);
    adpcm.wFormatTag = 17;
    EXPECT_EQ(w.Open(adpcm), 0);
    w.Close(); // closing a closed player does nothing
    EXPECT_EQ(m_backend.PlayedCount(), 0u);
}

TEST_F(CMyWaveOutTest, NinthWriteWhileNothingCompletedIsDroppedAndTheRingStays) {
    m_backend.SetHold(true);
    CMyWaveOut w;
    ASSERT_EQ(w.Open(PcmWaveFormat(8000, 1)), 1);
    for (uint32_t i = 0; i < 8; ++i) {
        EXPECT_EQ(w.RingPosition(), i);
        WriteBlock(w);
        EXPECT_TRUE(w.BufferInUse(i));
    }
    EXPECT_EQ(w.RingPosition(), 0u);
    WriteBlock(w); // buffer 0 still queued
    EXPECT_EQ(w.RingPosition(), 0u);

    m_backend.SetHold(false);
    ASSERT_TRUE(m_backend.WaitPlayed(8 * m_block.size(), kWaveOutWaitMs));
    ASSERT_TRUE(WaitFree(w, 0));
    WriteBlock(w); // accepted again at the same position
    EXPECT_EQ(w.RingPosition(), 1u);
    ASSERT_TRUE(m_backend.WaitPlayed(9 * m_block.size(), kWaveOutWaitMs));
    w.Close();
    EXPECT_EQ(m_backend.PlayedCount(), 9 * m_block.size());
}

TEST_F(CMyWaveOutTest, BlocksOverOneSecondOrOverABufferAreDropped) {
    struct Case {
        WAVEFORMATEX format;
        uint32_t length;
        bool accepted;
    };
    const Case cases[] = {
        {PcmWaveFormat(8000, 1), 16000, true},    // exactly one second
        {PcmWaveFormat(8000, 1), 16002, false},   // over one second
        {PcmWaveFormat(48000, 2), 102400, true},  // one full buffer
        {PcmWaveFormat(48000, 2), 102404, false}, // one second, but over a buffer
    };
    for (const Case& c : cases) {
        m_backend.SetHold(true);
        CMyWaveOut w;
        ASSERT_EQ(w.Open(c.format), 1);
        std::vector<uint8_t> data(c.length, 0);
        w.Write(data.data(), c.length);
        EXPECT_EQ(w.RingPosition(), c.accepted ? 1u : 0u) << c.length;
        EXPECT_EQ(w.BufferInUse(0), c.accepted) << c.length;
        w.Close(); // while held: returns the buffer and joins
        EXPECT_FALSE(w.BufferInUse(0));
    }
}

TEST_F(CMyWaveOutTest, PlaysWhatWasWrittenAtTheVolumeSetAndKeepsTheRingAcrossReopen) {
    CMyWaveOut w;
    ASSERT_EQ(w.Open(PcmWaveFormat(8000, 1)), 1);
    EXPECT_EQ(w.SetVolume(0x40004000), 1);
    const int16_t samples[4] = {4000, -4000, 0, 32767};
    w.Write(samples, sizeof samples);
    ASSERT_TRUE(m_backend.WaitPlayed(4, kWaveOutWaitMs));
    const auto played = m_backend.Played();
    ASSERT_EQ(played.size(), 4u);
    EXPECT_EQ(played[0], 4000 * 0x4000 / 0xFFFF);
    EXPECT_EQ(played[1], -4000 * 0x4000 / 0xFFFF);
    EXPECT_EQ(played[3], 32767 * 0x4000 / 0xFFFF);
    w.Close();
    w.Write(samples, sizeof samples); // closed: dropped
    EXPECT_EQ(w.RingPosition(), 1u);
    ASSERT_EQ(w.Open(PcmWaveFormat(8000, 1)), 1);
    w.Write(samples, sizeof samples);
    EXPECT_EQ(w.RingPosition(), 2u); // the ring is never reset
}
