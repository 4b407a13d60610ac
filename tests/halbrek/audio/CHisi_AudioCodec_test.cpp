/*
 * Drives one codec object at a time through mode selection, encoding and decoding of 8 kHz mono
 * PCM. A synthetic tone goes through encoder and decoder, and the result is judged by byte counts
 * and by its distance from the input. The unit throughout is a frame of 320 samples, 640 PCM
 * bytes, which is coded as a 4-byte header and a payload that depends on the mode. Init must
 * succeed before an object codes anything here, and the last test feeds the decoder noise to check
 * its output bound.
 */
#include "CHisi_AudioCodec.h"

#include "media/VoiceEngine.h"

#include <gtest/gtest.h>

#include <cmath>
#include <random>
#include <vector>

namespace {

std::vector<uint8_t> PcmBytes(size_t samples) {
    std::vector<uint8_t> b(samples * 2);
    for (size_t i = 0; i < samples; ++i) {
        // A 700 Hz tone with a peak of 8000. The value passes through int16_t first, because
        // converting a negative double straight to an unsigned type is undefined.
        const auto v = uint16_t(int16_t(8000 * std::sin(2 * M_PI * 700.0 * double(i) / 8000.0)));
        b[2 * i] = uint8_t(v);
        b[2 * i + 1] = uint8_t(v >> 8);
    }
    return b;
}

TEST(CHisi_AudioCodec, InitAcceptsTheEngineModesOnly) {
    CHisi_AudioCodec c;
    EXPECT_FALSE(c.Init(8));
    EXPECT_FALSE(c.Init(0));
    EXPECT_FALSE(c.Init(101));
    for (uint16_t mode = 1; mode <= 7; ++mode)
        EXPECT_TRUE(c.Init(mode)) << mode;
    // In the adapter's range, but not a mode this engine codes.
    for (uint16_t mode : {35, 39, 65, 68, 97, 100}) {
        EXPECT_FALSE(c.Init(mode)) << mode;
        EXPECT_EQ(c.LastEngineError(), 45) << mode;
    }
    // A successful Init must also clear the 45 left by the refused modes above.
    EXPECT_TRUE(c.Init(3));
    EXPECT_EQ(c.LastEngineError(), 0);
}

TEST(CHisi_AudioCodec, OutputFormatIsPcm8kMono16) {
    CHisi_AudioCodec c;
    WaveFormat f;
    EXPECT_EQ(c.GetOutputFormat(&f), &f);
    EXPECT_EQ(f.formatTag, 1);
    EXPECT_EQ(f.channels, 1);
    EXPECT_EQ(f.samplesPerSec, 8000u);
    // 8000 samples of 2 bytes each give 16000 bytes per second.
    EXPECT_EQ(f.avgBytesPerSec, 16000u);
    EXPECT_EQ(f.blockAlign, 2);
    EXPECT_EQ(f.bitsPerSample, 16);
    EXPECT_EQ(f.cbSize, 0);
    uint8_t raw[18];
    f.Encode(raw);
    EXPECT_EQ(raw[0], 1);
    // Bytes 8 and 9 are the low half of the 32-bit byte rate; 16000 is 0x3E80 and fits there
    // whole.
    EXPECT_EQ(raw[8] | raw[9] << 8, 16000);
    const WaveFormat back = WaveFormat::Decode(raw);
    EXPECT_EQ(back.avgBytesPerSec, 16000u);
    EXPECT_EQ(back.blockAlign, 2);
}

TEST(CHisi_AudioCodec, TalkBlockOfFiveFramesRoundTrips) {
    CHisi_AudioCodec enc, dec;
    ASSERT_TRUE(enc.Init(3));
    ASSERT_TRUE(dec.Init(3));
    const auto pcm = PcmBytes(1600); // 3200 bytes
    std::vector<uint8_t> coded(2000);
    uint32_t codedLen = 0;
    ASSERT_TRUE(enc.Encode(pcm.data(), 3200, coded.data(), uint32_t(coded.size()), &codedLen));
    EXPECT_EQ(codedLen, 840u);
    std::vector<uint8_t> out(3200);
    uint32_t outLen = 0;
    ASSERT_TRUE(dec.Decode(coded.data(), 840, out.data(), uint32_t(out.size()), &outLen));
    EXPECT_EQ(outLen, 3200u);
    double err = 0, sig = 0;
    for (size_t i = 0; i < 3200; i += 2) {
        const int a = int16_t(pcm[i] | pcm[i + 1] << 8), b = int16_t(out[i] | out[i + 1] << 8);
        sig += double(a) * a;
        err += double(a - b) * (a - b);
    }
    // 15 dB asks for a signal energy about 32 times the error energy; a plain sample comparison
    // would fail, since this mode is lossy.
    EXPECT_GT(10 * std::log10(sig / err), 15);
}

TEST(CHisi_AudioCodec, DecodesEveryWholeFrameThatFitsTheOutput) {
    for (uint16_t mode : {1, 3, 6}) {
        SCOPED_TRACE(mode);
        CHisi_AudioCodec enc;
        ASSERT_TRUE(enc.Init(mode));
        const auto pcm = PcmBytes(320 * 8); // eight frames
        // Sized for the largest coded frame, so that encoding has room in each of the modes tried.
        std::vector<uint8_t> coded(8 * kVoiceMaxEncodedFrameBytes);
        uint32_t codedLen = 0;
        ASSERT_TRUE(enc.Encode(pcm.data(), uint32_t(pcm.size()), coded.data(),
                               uint32_t(coded.size()), &codedLen));
        // The eight frames hold equally many samples, so an eighth of the total is the coded size
        // of one.
        const uint32_t frame = codedLen / 8;
        std::vector<uint8_t> out(pcm.size());
        uint32_t outLen = 0;
        {
            CHisi_AudioCodec dec;
            ASSERT_TRUE(dec.Init(mode));
            ASSERT_TRUE(dec.Decode(coded.data(), codedLen, out.data(), 640 * 8, &outLen));
            EXPECT_EQ(outLen, 640u * 8); // more than five frames
        }
        {
            CHisi_AudioCodec dec; // room for 5.5 frames: five whole ones
            ASSERT_TRUE(dec.Init(mode));
            // The room is 3520 bytes. Five frames take 3200 and the 320 left cannot hold a sixth,
            // yet the call still succeeds.
            ASSERT_TRUE(dec.Decode(coded.data(), codedLen, out.data(), 640 * 5 + 320, &outLen));
            EXPECT_EQ(outLen, 640u * 5);
        }
        {
            CHisi_AudioCodec dec; // a frame cut off at the end is left
            ASSERT_TRUE(dec.Init(mode));
            // The 10 extra bytes hold a full header but not its payload, so two frames come out,
            // 1280 bytes, and the call succeeds.
            ASSERT_TRUE(dec.Decode(coded.data(), 2 * frame + 10, out.data(), 640 * 8, &outLen));
            EXPECT_EQ(outLen, 640u * 2);
        }
    }
}

TEST(CHisi_AudioCodec, InputsOfAnyLengthAndBadInputs) {
    CHisi_AudioCodec enc, dec;
    ASSERT_TRUE(enc.Init(1));
    ASSERT_TRUE(dec.Init(1));
    const auto pcm = PcmBytes(400);
    std::vector<uint8_t> coded(1000), out(1000);
    uint32_t codedLen = 0, outLen = 0;
    // 701 bytes: a frame of 320 samples, one of 30, the odd byte ignored.
    ASSERT_TRUE(enc.Encode(pcm.data(), 701, coded.data(), 1000, &codedLen));
    // This mode spends one byte on a sample plus 4 on the header: 320 + 4 and 30 + 4.
    EXPECT_EQ(codedLen, 324u + 34u);
    ASSERT_TRUE(dec.Decode(coded.data(), codedLen, out.data(), 1000, &outLen));
    EXPECT_EQ(outLen, 700u);
    for (size_t i = 0; i < 700; i += 2) {
        const int a = int16_t(pcm[i] | pcm[i + 1] << 8), b = int16_t(out[i] | out[i + 1] << 8);
        // Near the tone's peak of 8000 the A-law steps are 256 wide, so the bound allows about one
        // step of error.
        ASSERT_LE(std::abs(a - b), 260) << i;
    }
    // Output too small for the frames: refused.
    EXPECT_FALSE(enc.Encode(pcm.data(), 640, coded.data(), 323, &codedLen));
    // A frame of another mode: refused.
    CHisi_AudioCodec adpcm;
    ASSERT_TRUE(adpcm.Init(3));
    EXPECT_FALSE(adpcm.Decode(coded.data(), 324, out.data(), 1000, &outLen));
    // Nothing in, nothing out.
    EXPECT_TRUE(dec.Decode(coded.data(), 0, out.data(), 1000, &outLen));
    EXPECT_EQ(outLen, 0u);
    // A null length pointer must make the call fail, not be written through.
    EXPECT_FALSE(dec.Decode(coded.data(), 10, out.data(), 1000, nullptr));
}

TEST(CHisi_AudioCodec, RandomInputNeverReadsOrWritesOutOfBounds) {
    // The fixed seed makes each run produce the same inputs, so a failing round can be repeated.
    std::mt19937 rng(11);
    for (uint16_t mode : {1, 3, 4, 7}) {
        CHisi_AudioCodec dec;
        ASSERT_TRUE(dec.Init(mode));
        for (int round = 0; round < 500; ++round) {
            std::vector<uint8_t> in(rng() % 700);
            for (auto& b : in)
                b = uint8_t(rng());
            // Mostly frames of the right mode, with random headers otherwise.
            for (size_t at = 0; at + 4 <= in.size() && round % 2 == 0; at += in[at + 2] * 2u + 4) {
                // Even rounds plant valid mode bytes along the chain of frames. The third byte
                // stays random and counts 16-bit payload words: a value of 10 moves on by 2 x 10 +
                // 4 = 24 bytes.
                in[at] = uint8_t(mode);
                in[at + 1] = uint8_t(rng() % 4);
            }
            const uint32_t capacity = rng() % 3000;
            std::vector<uint8_t> out(capacity);
            uint32_t outLen = 0;
            // The result is ignored because noise may rightly be refused; what must hold either
            // way is that the reported length stays within the capacity.
            dec.Decode(in.data(), uint32_t(in.size()), out.data(), capacity, &outLen);
            ASSERT_LE(outLen, capacity);
        }
    }
}

} // namespace
