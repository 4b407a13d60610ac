// YUY2 packing, the BT.601 conversion and the BMP header on small pictures.
#include "PictureConvert.h"

#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <vector>

#include "os/ByteIo.h"

#include "H264TestStreams.h"

namespace brenlow {
namespace {

// Checks YuvToBgr twice: against literal results, which do not depend on FormulaBgr, and then
// against FormulaBgr over a grid of inputs.
TEST(PictureConvert, Bt601PixelCases) {
    struct Case {
        uint8_t y, u, v, b, g, r;
    };
    // In the red case luma gives 65 * 76309 = 4960085. Adding 112 * 104597 for V makes 16674949,
    // which shifts down to 254, while blue and green both come to -1 and clamp to 0.
    const Case cases[] = {
        {16, 128, 128, 0, 0, 0},        // black
        {235, 128, 128, 254, 254, 254}, // white: the shift truncates
        {255, 128, 128, 255, 255, 255}, // clamped
        {81, 90, 240, 0, 0, 254},       // red
        {0, 0, 0, 0, 135, 0},           // lowest inputs stay within the clamp
        {255, 255, 255, 255, 125, 255},
    };
    for (const Case& c : cases) {
        uint8_t bgr[3];
        YuvToBgr(c.y, c.u, c.v, bgr);
        EXPECT_EQ(bgr[0], c.b) << int(c.y) << "," << int(c.u) << "," << int(c.v);
        EXPECT_EQ(bgr[1], c.g) << int(c.y) << "," << int(c.u) << "," << int(c.v);
        EXPECT_EQ(bgr[2], c.r) << int(c.y) << "," << int(c.u) << "," << int(c.v);
    }
    // The tables give the formula for every input.
    for (int y = 0; y < 256; y += 3)
        for (int u = 0; u < 256; u += 5)
            for (int v = 0; v < 256; v += 7) {
                // Steps of 3, 5 and 7 give 86 * 52 * 37 combinations, among them inputs outside
                // the nominal video range where the clamp matters.
                uint8_t ours[3], formula[3];
                YuvToBgr(y, u, v, ours);
                brenlow_test::FormulaBgr(y, u, v, formula);
                // ASSERT ends the test at the first mismatch, so a wrong table does not report
                // thousands of failures.
                ASSERT_EQ(0, memcmp(ours, formula, 3)) << y << "," << u << "," << v;
            }
}

// A padded 4 x 2 picture: planes read at their strides, bottom row first.
TEST(PictureConvert, SmallPictureUsesStrides) {
    // The 9s here and the 7s in the chroma planes lie past the picture's width. They show up in
    // the output if a row is read by width instead of by stride.
    const uint8_t y[2][8] = {{16, 235, 81, 255, 9, 9, 9, 9}, {235, 16, 16, 16, 9, 9, 9, 9}};
    const uint8_t u[1][6] = {{128, 90, 7, 7, 7, 7}};
    const uint8_t v[1][6] = {{128, 240, 7, 7, 7, 7}};
    PlanarPicture picture{&y[0][0], &u[0][0], &v[0][0], 4, 2, 8, 6, 6};

    std::vector<uint8_t> yuy2(4 * 2 * 2);
    PackYuy2(picture, 4, 2, yuy2.data());
    // Both rows carry the same chroma bytes, 128, 128, 90, 240, because a 4:2:0 picture of height
    // 2 has a single chroma row.
    EXPECT_EQ(yuy2, (std::vector<uint8_t>{16, 128, 235, 128, 81, 90, 255, 240, //
                                          235, 128, 16, 128, 16, 90, 16, 240}));

    // Two rows of 4 * 3 = 12 bytes need no padding; the 0xEE fill exposes bytes the conversion
    // leaves unwritten.
    std::vector<uint8_t> bgr(24, 0xEE);
    ConvertToBgr24(picture, 4, 2, bgr.data());
    std::vector<uint8_t> expected;
    for (int row : {1, 0})
        for (int x = 0; x < 4; ++x) {
            uint8_t px[3];
            brenlow_test::FormulaBgr(y[row][x], u[0][x / 2], v[0][x / 2], px);
            expected.insert(expected.end(), px, px + 3);
        }
    EXPECT_EQ(bgr, expected);
    EXPECT_EQ(bgr[12 + 0], 0); // row 0, pixel 0 (Y 16): black, in the second row out
}

// Every even width from 2 to 80 (whole 16-pixel groups and the pixels after
// them), odd heights, padded strides: the bytes of the packing rule, and
// nothing written past the picture.
TEST(PictureConvert, PackYuy2AllWidths) {
    // The fixed seed gives the same planes in each run, so a failing size can be reproduced.
    std::mt19937 random(11);
    for (uint32_t width = 2; width <= 80; width += 2) {
        for (uint32_t height : {1u, 2u, 5u}) {
            const uint32_t lumaStride = width + 7, chromaStride = width / 2 + 3;
            // Rounds up so that an odd last luma row still has chroma: height 5 needs 3 chroma
            // rows.
            const uint32_t chromaRows = (height + 1) / 2;
            std::vector<uint8_t> y(size_t(lumaStride) * height),
                u(size_t(chromaStride) * chromaRows), v(size_t(chromaStride) * chromaRows);
            for (auto* plane : {&y, &u, &v})
                for (auto& b : *plane)
                    b = static_cast<uint8_t>(random());
            const PlanarPicture picture{y.data(), u.data(),   v.data(),     width,
                                        height,   lumaStride, chromaStride, chromaStride};
            const size_t bytes = size_t(width) * height * 2;
            // The 32 extra bytes are a guard area that catches a wide store running past the last
            // pixel.
            std::vector<uint8_t> out(bytes + 32, 0xA5);
            PackYuy2(picture, width, height, out.data());
            std::vector<uint8_t> expected;
            for (uint32_t row = 0; row < height; ++row)
                for (uint32_t i = 0; i < width / 2; ++i) {
                    expected.push_back(y[size_t(row) * lumaStride + 2 * i]);
                    expected.push_back(u[size_t(row / 2) * chromaStride + i]);
                    expected.push_back(y[size_t(row) * lumaStride + 2 * i + 1]);
                    expected.push_back(v[size_t(row / 2) * chromaStride + i]);
                }
            // Extending the expected bytes with the same fill lets one comparison check both the
            // picture and the guard area.
            expected.resize(bytes + 32, 0xA5);
            ASSERT_EQ(out, expected) << width << " x " << height;
        }
    }
}

// Two pixels take 6 bytes and pad to 8, six take 18 and pad to 20, and four take 12 and need none.
TEST(PictureConvert, RowsPadToFourBytes) {
    EXPECT_EQ(Bgr24RowBytes(4), 12u);
    EXPECT_EQ(Bgr24RowBytes(2), 8u);
    EXPECT_EQ(Bgr24RowBytes(6), 20u);
    const uint8_t y[2][2] = {{16, 16}, {16, 16}};
    const uint8_t c[1] = {128};
    // One chroma byte serves as both U and V, since 128 is neutral for each.
    PlanarPicture picture{&y[0][0], c, c, 2, 2, 2, 1, 1};
    std::vector<uint8_t> bgr(16, 0xEE);
    ConvertToBgr24(picture, 2, 2, bgr.data());
    EXPECT_EQ(bgr, std::vector<uint8_t>(16, 0)); // black pixels and zeroed padding
}

// Coded H.264 sizes are multiples of 16, so 1080 lines are coded as 1088 and 600 as 608. The 576
// case shows that being a multiple of 16 is not enough to be cut.
TEST(PictureConvert, SidesOf1088And608AreCut) {
    EXPECT_EQ(DeliveredSide(1088), 1080u);
    EXPECT_EQ(DeliveredSide(608), 600u);
    EXPECT_EQ(DeliveredSide(576), 576u);
    EXPECT_EQ(DeliveredSide(1080), 1080u);
}

// A 4 x 2 picture in a 6 x 4 frame: its pixels top left, the rest black.
TEST(PictureConvert, FramePaddingIsBlack) {
    const uint8_t y[2][4] = {{1, 2, 3, 4}, {5, 6, 7, 8}};
    const uint8_t u[2] = {9, 10}, v[2] = {11, 12};
    PlanarPicture picture{&y[0][0], u, v, 4, 2, 4, 2, 2};
    // The frame starts as zeros, so the black area must really be written: its luma is 16 and its
    // chroma 128.
    std::vector<uint8_t> frame(6 * 4 * 2, 0);
    PackYuy2Frame(picture, 4, 2, 6, 4, frame.data());
    // The first 8 bytes of the top two rows are the picture's 4 pixels; the 2 pixels after them
    // and both lower rows are black.
    const std::vector<uint8_t> expected = {1,  9,   2,  11,  3,  10,  4,  12,  16, 128, 16, 128, //
                                           5,  9,   6,  11,  7,  10,  8,  12,  16, 128, 16, 128, //
                                           16, 128, 16, 128, 16, 128, 16, 128, 16, 128, 16, 128, //
                                           16, 128, 16, 128, 16, 128, 16, 128, 16, 128, 16, 128};
    EXPECT_EQ(frame, expected);
}

TEST(PictureConvert, BmpHeaderFields) {
    BITMAPINFOHEADER format = brenlow_test::H264Format(6, 2);
    // Set to a nonzero value so that the check at offset 38 shows the field is carried over from
    // the input format.
    format.biXPelsPerMeter = 2835;
    uint8_t header[54];
    WriteBmpHeader(format, 6, 2, header);
    using platform::os::GetU16;
    using platform::os::GetU32;
    EXPECT_EQ(header[0], 'B');
    EXPECT_EQ(header[1], 'M');
    // Six pixels pad to 20 bytes a row, so two rows add 40 to the 54 header bytes.
    EXPECT_EQ(GetU32(header + 2), 54u + 40u); // rows of 20 bytes
    EXPECT_EQ(GetU32(header + 6), 0u);
    EXPECT_EQ(GetU32(header + 10), 54u);
    EXPECT_EQ(GetU32(header + 14), 40u);
    EXPECT_EQ(GetU32(header + 18), 6u);
    // A positive height marks a bottom-up BMP, matching the row order ConvertToBgr24 writes.
    EXPECT_EQ(GetU32(header + 22), 2u);
    EXPECT_EQ(GetU16(header + 26), 1u);
    // The input format says 16 bits and "H264", yet the header must describe uncompressed 24-bit
    // pixels.
    EXPECT_EQ(GetU16(header + 28), 24u);
    EXPECT_EQ(GetU32(header + 30), 0u);
    EXPECT_EQ(GetU32(header + 34), 40u);
    EXPECT_EQ(GetU32(header + 38), 2835u);
}

} // namespace
} // namespace brenlow
