// The pacing ladder for every queue depth and the conversion of camera frames.
#include "FrameConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

using namespace sorvane;

namespace {

// Tests two steps on the way from camera to caller: FrameInterval, which turns queue depth into
// the delay before the next frame, and ConvertFrame, which turns a camera frame into the DVR form.
// The first is compared at each depth with a separate table of the same ladder, then with worked
// values. For the second, CameraFrame builds the input, and one ConvertState is carried from call
// to call, because it decides whether a frame goes out as a format frame or as a plain one.
std::vector<uint8_t> CameraFrame(uint8_t kind, uint8_t resolution, uint32_t seconds,
                                 size_t dataLength, uint8_t rate = 25) {
    std::vector<uint8_t> f(kCameraFrameHeadSize + dataLength, 0);
    // The header fields that the conversion reads are the data length at offset 4, resolution code
    // at 12, kind at 13, rate at 14 and seconds at 16. The other header bytes stay 0.
    halbrek::PutLe32(f.data() + 4, uint32_t(dataLength));
    f[12] = resolution;
    f[13] = kind;
    f[14] = rate;
    halbrek::PutLe32(f.data() + 16, seconds);
    // The bytes run 1, 8, 15 and so on modulo 256, so a payload copied from the wrong offset does
    // not compare equal.
    for (size_t i = 0; i < dataLength; ++i)
        f[kCameraFrameHeadSize + i] = uint8_t(i * 7 + 1);
    return f;
}

/** The ladder written as rows (fraction of t as num/den, interval as num/den of r). */
uint32_t Ladder(uint32_t r, uint32_t t, uint32_t n) {
    struct Row {
        uint32_t tn, td, rn, rd;
    };
    // The rows must stay in falling order of threshold, because the first one that fits wins. With
    // r = 40 and t = 25, depth 75 misses 1250, 250 and 150, reaches 3 * 25 / 2 = 37 and gives 4 *
    // 40 / 5 = 32.
    static const Row rows[] = {{50, 1, 2, 5}, {10, 1, 3, 5},  {6, 1, 7, 10},
                               {3, 2, 4, 5},  {5, 4, 9, 10},  {9, 8, 39, 40},
                               {1, 1, 1, 1},  {7, 8, 41, 40}, {3, 4, 43, 40}};
    for (const Row& row : rows)
        if (n >= row.tn * t / row.td)
            return row.rn * r / row.rd;
    // Reached only below three quarters of t. Up to half of it the interval is stretched to 23/20
    // of r, 46 for r = 40.
    return n <= t / 2 ? 23 * r / 20 : r;
}

} // namespace

TEST(PacingLadder, EveryDepthFrom0To300FollowsTheLadder) {
    struct Case {
        uint32_t rate;
        bool audio;
        uint32_t target;
        uint32_t r;
        uint32_t t;
    };
    // r is the plain interval, 1000 / rate, so 30 gives 33, and rate 0 counts as 25. t is the
    // target depth, rate * target / 1000 but at least 3, and audio doubles it: 25 at 300 gives 7,
    // 1 at 1000 gives 3, and 25 at 100 with audio gives 3 * 2 = 6.
    const Case cases[] = {{25, false, 1000, 40, 25}, {25, true, 1000, 40, 50},
                          {0, false, 1000, 40, 25},  {30, false, 1000, 33, 30},
                          {25, false, 300, 40, 7},   {1, false, 1000, 1000, 3},
                          {25, true, 100, 40, 6}};
    for (const Case& c : cases)
        for (uint32_t n = 0; n <= 300; ++n)
            ASSERT_EQ(FrameInterval(c.rate, n, c.audio, c.target), Ladder(c.r, c.t, n))
                << "rate " << c.rate << " depth " << n;
}

TEST(PacingLadder, TwentyFiveFramesPerSecond) {
    // The plain rate holds from 25 to 27; at 28 the 9/8 row takes over with 39.
    for (uint32_t n : {25u, 26u, 27u})
        EXPECT_EQ(FrameInterval(25, n, false, 1000), 40u);
    EXPECT_EQ(FrameInterval(25, 75, false, 1000), 32u);
    for (uint32_t n = 0; n <= 12; ++n)
        EXPECT_EQ(FrameInterval(25, n, false, 1000), 46u);
    // Not monotonic on purpose: between t/2 and 3t/4 frames go at the plain rate.
    for (uint32_t n = 13; n <= 17; ++n)
        EXPECT_EQ(FrameInterval(25, n, false, 1000), 40u);
    // The threshold for 43/40 is 3 * 25 / 4 = 18, rounded down. Depth 22 is past 7 * 25 / 8 = 21
    // and so gets 41.
    EXPECT_EQ(FrameInterval(25, 18, false, 1000), 43u);
    EXPECT_EQ(FrameInterval(25, 22, false, 1000), 41u);
    EXPECT_EQ(FrameInterval(25, 250, false, 1000), 24u);
    // With audio t is 50, so 300 just reaches six times t and gives 7 * 40 / 10 = 28.
    EXPECT_EQ(FrameInterval(25, 300, true, 1000), 28u);
    // A target of 6 would round to a depth of 0, so the minimum of 3 applies: 300 is past 50 * 3 =
    // 150 and the interval drops to 2 * 40 / 5 = 16.
    EXPECT_EQ(FrameInterval(25, 300, false, 6), 16u);
}

TEST(FrameConversion, FirstVideoFrameBecomesAFormatFrameThenVideo) {
    ConvertState state;
    ConvertedFrame out;
    const auto first = CameraFrame(kKindKeyVideo, 3, 1400000000, 100);
    ConvertResult r = ConvertFrame(first.data(), first.size(), 8000, state, out);
    ASSERT_TRUE(r.deliver);
    // A new state holds no resolution yet, so the first picture counts as a size change and gets
    // the format header.
    EXPECT_TRUE(r.sizeChanged);
    EXPECT_EQ(r.startSeconds, 1400000000u);
    EXPECT_EQ(out.info.frameType, kFrameTypeVideoFormat);
    // In a format frame the size stands in the bitmap header, so width is 0 in the info, and
    // keyFrame is 0 too although the input is a key frame.
    EXPECT_EQ(out.info.width, 0u);
    EXPECT_EQ(out.info.keyFrame, 0u);
    EXPECT_EQ(out.info.flags, kFrameFlagSubStream);
    EXPECT_EQ(out.info.dataLength, 100u); // the picture after the 40-byte header
    // 40 bytes of header plus 100 of picture, while dataLength above counts only the picture.
    ASSERT_EQ(out.owned.size(), 140u);
    EXPECT_EQ(halbrek::GetLe32(out.data), 40u);
    EXPECT_EQ(halbrek::GetLe32(out.data + 4), 720u);
    EXPECT_EQ(halbrek::GetLe32(out.data + 8), 576u);
    // Two bytes are joined low byte first: one plane, then 16 bits per pixel. The image size below
    // follows from them: 720 * 576 * 2 = 829440.
    EXPECT_EQ(out.data[12] | out.data[13] << 8, 1);
    EXPECT_EQ(out.data[14] | out.data[15] << 8, 16);
    EXPECT_EQ(halbrek::GetLe32(out.data + 16), kFourccH264);
    EXPECT_EQ(halbrek::GetLe32(out.data + 20), 829440u);
    EXPECT_EQ(std::memcmp(out.data + 40, first.data() + 32, 100), 0);

    const auto next = CameraFrame(kKindVideo, 3, 1400000000, 50);
    r = ConvertFrame(next.data(), next.size(), 8000, state, out);
    ASSERT_TRUE(r.deliver);
    EXPECT_EQ(out.info.frameType, kFrameTypeVideo);
    EXPECT_EQ(out.info.keyFrame, 0u);
    EXPECT_EQ(out.info.width, 720u);
    EXPECT_EQ(out.info.height, 576u);
    EXPECT_EQ(out.info.dataLength, 50u);
    EXPECT_EQ(out.info.timeUs, 1400000000ull * 1000000ull);
    EXPECT_EQ(r.frameRate, 25);
    EXPECT_EQ(r.streamNumber, 1);
    // Checks the address and not the content: a plain frame is not copied, so out.data points into
    // the input buffer and is valid only as long as that is.
    EXPECT_EQ(out.data, next.data() + 32);
}

TEST(FrameConversion, ResolutionTable) {
    struct Case {
        uint8_t code;
        uint32_t w, h, flags;
        int32_t stream;
    };
    // Code 200 is not a known resolution and falls back to 1920 x 1080. Code 3 is left out because
    // the test above covers it.
    const Case cases[] = {{0, 176, 144, 0x80, 2},   {1, 352, 288, 0x80, 1},
                          {2, 720, 288, 0x80, 1},   {4, 720, 576, 0x80, 1},
                          {5, 320, 240, 0x80, 1},   {6, 640, 480, 0x80, 1},
                          {7, 1280, 720, 0x40, 0},  {8, 1280, 960, 0x40, 0},
                          {9, 1920, 1080, 0x40, 0}, {200, 1920, 1080, 0x40, 0}};
    for (const Case& c : cases) {
        ConvertState state;
        // The state has to hold the mapped code, not the raw one, since an unknown code such as
        // 200 is replaced by the mapping.
        state.lastResolution = MapResolution(c.code).code; // no format frame
        ConvertedFrame out;
        const auto f = CameraFrame(kKindKeyVideo, c.code, 5, 10);
        const ConvertResult r = ConvertFrame(f.data(), f.size(), 8000, state, out);
        ASSERT_TRUE(r.deliver);
        EXPECT_EQ(out.info.frameType, kFrameTypeVideo) << int(c.code);
        // Outside a format frame a key picture does keep its key mark.
        EXPECT_EQ(out.info.keyFrame, 1u);
        EXPECT_EQ(out.info.width, c.w) << int(c.code);
        EXPECT_EQ(out.info.height, c.h) << int(c.code);
        EXPECT_EQ(out.info.flags, c.flags) << int(c.code);
        EXPECT_EQ(r.streamNumber, c.stream);
    }
}

TEST(FrameConversion, FirstAudioBecomesAnAudioFormatFrame) {
    ConvertState state;
    ConvertedFrame out;
    const auto a = CameraFrame(kKindAudio, 0, 77, 320);
    ConvertResult r = ConvertFrame(a.data(), a.size(), 8000, state, out);
    ASSERT_TRUE(r.deliver);
    EXPECT_EQ(out.info.frameType, kFrameTypeAudioFormat);
    EXPECT_EQ(out.info.dataLength, 320u);
    EXPECT_EQ(out.info.flags, 0u);
    EXPECT_EQ(out.info.timeUs, 77000000ull);
    // The wave format header takes 18 bytes. Its values belong together: 16-bit mono gives 2 bytes
    // per sample, and 8000 samples a second make 16000 bytes.
    ASSERT_EQ(out.owned.size(), 18u + 320u);
    EXPECT_EQ(out.data[0], 1); // PCM
    EXPECT_EQ(out.data[2], 1); // one channel
    EXPECT_EQ(halbrek::GetLe32(out.data + 4), 8000u);
    EXPECT_EQ(halbrek::GetLe32(out.data + 8), 16000u);
    EXPECT_EQ(out.data[12], 2);
    EXPECT_EQ(out.data[14], 16);
    EXPECT_EQ(std::memcmp(out.data + 18, a.data() + 32, 320), 0);
    // The marker is what makes the second call, with the same input, return plain audio that
    // points into the source buffer.
    EXPECT_EQ(state.audioMarker, kAudioFormatSent);
    r = ConvertFrame(a.data(), a.size(), 8000, state, out);
    EXPECT_EQ(out.info.frameType, kFrameTypeAudio);
    EXPECT_EQ(out.data, a.data() + 32);
}

TEST(FrameConversion, OversizeAndCutFramesAreNotDelivered) {
    ConvertState state;
    ConvertedFrame out;
    // One byte over the limit is enough for a refusal.
    const auto big = CameraFrame(kKindKeyVideo, 1, 1, kMaxFormatVideo + 1);
    ConvertResult r = ConvertFrame(big.data(), big.size(), 8000, state, out);
    EXPECT_FALSE(r.deliver);
    // The resolution must stay unset after a refusal. If it were stored, the next picture would go
    // out as plain video and the receiver would never get the format.
    EXPECT_EQ(state.lastResolution, kNoResolution); // the next frame tries again
    const auto bigAudio = CameraFrame(kKindAudio, 1, 1, kMaxFormatAudio + 1);
    EXPECT_FALSE(ConvertFrame(bigAudio.data(), bigAudio.size(), 8000, state, out).deliver);
    EXPECT_EQ(state.audioMarker, 0u);
    // A header that announces more data than the frame holds, or a cut header.
    auto cut = CameraFrame(kKindVideo, 1, 1, 10);
    // The header still announces 10 bytes while only 9 are left. The call after it passes 31
    // bytes, one fewer than the 32-byte header.
    cut.resize(cut.size() - 1);
    EXPECT_FALSE(ConvertFrame(cut.data(), cut.size(), 8000, state, out).deliver);
    EXPECT_FALSE(ConvertFrame(cut.data(), 31, 8000, state, out).deliver);
    // Other kinds go out as type 0 and do not change the rate.
    state.lastResolution = 1;
    // The rate byte is 99 here, yet the result reports -1, meaning no rate to take over, because
    // the frame is neither video nor audio.
    const auto other = CameraFrame(9, 1, 1, 4, 99);
    r = ConvertFrame(other.data(), other.size(), 8000, state, out);
    ASSERT_TRUE(r.deliver);
    EXPECT_EQ(out.info.frameType, kFrameTypeIgnored);
    EXPECT_EQ(r.frameRate, -1);
}
