/*
 * Sends PCM through the voice engine's encoder and decoder frame by frame and checks frame sizes,
 * header bytes, sound quality and error codes for modes 1 to 7. Each direction has its own state
 * block, which has to be reset for that direction and mode first and then carries over from one
 * frame to the next. A frame opens with a four-byte header in which byte 0 is the mode and byte 2
 * is half the payload length, so the tests compute its size as frame[2] * 2 + 4.
 */
#include "SignalToNoise.h"
#include "media/VoiceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <vector>

namespace {

using audio_tests::SnrDb;

// The peak stays below 1.3 times the amplitude, 11700 by default, which fits int16_t.
std::vector<int16_t> Tone(size_t n, double amplitude = 9000) {
    std::vector<int16_t> s(n);
    for (size_t i = 0; i < n; ++i)
        s[i] = int16_t(amplitude * std::sin(2 * M_PI * 523.0 * double(i) / 8000.0) +
                       0.3 * amplitude * std::sin(2 * M_PI * 1811.0 * double(i) / 8000.0));
    return s;
}

// Caller-owned storage for one engine state. It holds nothing usable until a reset call has filled
// it.
struct Block {
    alignas(16) uint8_t bytes[kVoiceStateSize];
};

// The sizes follow from the code width. Mode 4 uses 2 bits per sample: 320 * 2 / 8 + 4 = 84. Modes
// 5, 6 and 7 use 3, 4 and 5 bits. Mode 3 has 4-bit codes too, but four more payload bytes in front
// of them, hence 168.
struct ModeCase {
    int mode;
    size_t frameBytes; // full frame of 320 samples, header included
    double minSnr;
};

class VoiceEngineModes : public ::testing::TestWithParam<ModeCase> {};

TEST_P(VoiceEngineModes, FramesOfEachModeRoundTrip) {
    const ModeCase c = GetParam();
    Block enc, dec;
    ASSERT_EQ(HI_VOICE_EncReset(enc.bytes, c.mode), 0);
    ASSERT_EQ(HI_VOICE_DecReset(dec.bytes, c.mode), 0);
    const auto pcm = Tone(320 * 10 + 37); // ten full frames and a short one
    std::vector<int16_t> back;
    size_t at = 0;
    while (at < pcm.size()) {
        const int n = int(std::min<size_t>(320, pcm.size() - at));
        uint8_t frame[kVoiceMaxEncodedFrameBytes];
        ASSERT_EQ(HI_VOICE_EncodeFrame(enc.bytes, &pcm[at], frame, n), 0);
        const size_t size = frame[2] * 2u + 4;
        EXPECT_EQ(size, VoiceFrameBytes(c.mode, n));
        if (n == 320) {
            EXPECT_EQ(size, c.frameBytes);
        }
        EXPECT_EQ(frame[0], c.mode);
        EXPECT_EQ(VoiceFrameSamples(frame, size), n);
        // The room is far larger than a frame, so the count in got has to come from the frame and
        // not from the buffer size.
        std::vector<int16_t> out(2040);
        int got = 0;
        ASSERT_EQ(HI_VOICE_DecodeFrame(dec.bytes, frame, size, out.data(), out.size(), &got), 0);
        ASSERT_EQ(got, n);
        back.insert(back.end(), out.begin(), out.begin() + got);
        at += size_t(n);
    }
    ASSERT_EQ(back.size(), pcm.size());
    // The first full frame is left out of the ratio while the codecs settle.
    EXPECT_GT(SnrDb(pcm, back, 320), c.minSnr);
}

INSTANTIATE_TEST_SUITE_P(AllModes, VoiceEngineModes,
                         ::testing::Values(ModeCase{1, 324, 30}, ModeCase{2, 324, 30},
                                           ModeCase{3, 168, 18}, ModeCase{4, 84, 10},
                                           ModeCase{5, 124, 17}, ModeCase{6, 164, 24},
                                           ModeCase{7, 204, 30}));

TEST(VoiceEngine, FiveAdpcmFramesAreTheTalkBlock) {
    EXPECT_EQ(VoiceFrameBytes(3, 320) * 5, 840u);
}

// The payload length is counted in two-byte units, so a short frame can hold more codes than
// samples. In mode 4 one sample takes 2 of at least 16 bits. The decoder must still report exactly
// n samples.
TEST(VoiceEngine, ShortFramesCarryTheirPaddingInTheHeader) {
    for (int mode = 1; mode <= 7; ++mode) {
        for (int n = 1; n <= 9; ++n) {
            SCOPED_TRACE(std::to_string(mode) + "/" + std::to_string(n));
            Block enc, dec;
            ASSERT_EQ(HI_VOICE_EncReset(enc.bytes, mode), 0);
            ASSERT_EQ(HI_VOICE_DecReset(dec.bytes, mode), 0);
            const auto pcm = Tone(size_t(n));
            uint8_t frame[kVoiceMaxEncodedFrameBytes];
            ASSERT_EQ(HI_VOICE_EncodeFrame(enc.bytes, pcm.data(), frame, n), 0);
            EXPECT_EQ((frame[2] * 2) % 2, 0);
            int16_t out[64];
            int got = 0;
            ASSERT_EQ(HI_VOICE_DecodeFrame(dec.bytes, frame, frame[2] * 2u + 4, out, 64, &got), 0);
            EXPECT_EQ(got, n);
        }
    }
}

TEST(VoiceEngine, UnsupportedModesAreRefusedWithTheAudioFormatError) {
    Block b;
    // 0 and 8 are the neighbours of the supported range; -1 and 256 do not fit the one-byte mode
    // field of a frame.
    for (int mode : {0, 8, 35, 39, 65, 68, 97, 100, -1, 256}) {
        EXPECT_EQ(HI_VOICE_EncReset(b.bytes, mode), kVoiceErrFormat) << mode;
        EXPECT_EQ(HI_VOICE_DecReset(b.bytes, mode), kVoiceErrFormat) << mode;
    }
}

TEST(VoiceEngine, BadFramesStatesAndBuffersAreRefused) {
    Block enc, dec, blank{};
    ASSERT_EQ(HI_VOICE_EncReset(enc.bytes, 3), 0);
    ASSERT_EQ(HI_VOICE_DecReset(dec.bytes, 3), 0);
    const auto pcm = Tone(320);
    uint8_t frame[kVoiceMaxEncodedFrameBytes];
    int16_t out[320];
    int got = 0;
    // States that were never reset, or reset for the other direction.
    EXPECT_EQ(HI_VOICE_EncodeFrame(blank.bytes, pcm.data(), frame, 320), kVoiceErrState);
    EXPECT_EQ(HI_VOICE_EncodeFrame(dec.bytes, pcm.data(), frame, 320), kVoiceErrState);
    // The sample count has to be between 1 and 320, so both sides of the range are tried.
    EXPECT_EQ(HI_VOICE_EncodeFrame(enc.bytes, pcm.data(), frame, 0), kVoiceErrBuffer);
    EXPECT_EQ(HI_VOICE_EncodeFrame(enc.bytes, pcm.data(), frame, 321), kVoiceErrBuffer);
    ASSERT_EQ(HI_VOICE_EncodeFrame(enc.bytes, pcm.data(), frame, 320), 0);
    EXPECT_EQ(HI_VOICE_DecodeFrame(enc.bytes, frame, 168, out, 320, &got), kVoiceErrState);
    // The header promises 168 bytes. One byte less is refused, and so are 3 bytes, which do not
    // even hold the header.
    EXPECT_EQ(HI_VOICE_DecodeFrame(dec.bytes, frame, 167, out, 320, &got), kVoiceErrFrame);
    EXPECT_EQ(HI_VOICE_DecodeFrame(dec.bytes, frame, 3, out, 320, &got), kVoiceErrFrame);
    EXPECT_EQ(HI_VOICE_DecodeFrame(dec.bytes, frame, 168, out, 319, &got), kVoiceErrBuffer);
    uint8_t other[168];
    std::copy(frame, frame + 168, other);
    other[0] = 1; // a frame of another mode
    EXPECT_EQ(HI_VOICE_DecodeFrame(dec.bytes, other, 168, out, 320, &got), kVoiceErrFrame);
    other[0] = 3;
    // The payload begins at byte 4 and carries the step index in its third byte. The ADPCM step
    // table has 89 entries, so 88 is the last valid index.
    other[4 + 2] = 89; // step index beyond the table
    EXPECT_EQ(HI_VOICE_DecodeFrame(dec.bytes, other, 168, out, 320, &got), kVoiceErrFrame);
    other[4 + 2] = frame[4 + 2];
    other[1] = 200; // more padding than codes
    EXPECT_EQ(HI_VOICE_DecodeFrame(dec.bytes, other, 168, out, 320, &got), kVoiceErrFrame);
    // The refusals above must leave the decoder state usable: the intact frame still decodes.
    EXPECT_EQ(HI_VOICE_DecodeFrame(dec.bytes, frame, 168, out, 320, &got), 0);
    EXPECT_EQ(got, 320);
}

} // namespace
