#include <PictureScaler.h>

#include <gtest/gtest.h>

#include <vector>

using castrel::Image;

TEST(PictureScaler, Bt601StudioRangeValues) {
    struct Case {
        uint8_t y, u, v;
        uint32_t rgb;
    };
    // Worked by hand from the 16.16 coefficients; the shifts are arithmetic.
    for (const Case& c : {Case{16, 128, 128, 0x000000}, Case{235, 128, 128, 0xFEFEFE},
                          Case{81, 90, 240, 0xFE0000}, Case{0, 128, 128, 0x000000},
                          Case{255, 255, 255, 0xFF7DFF}, Case{145, 54, 34, 0x00FF00}}) {
        EXPECT_EQ(castrel::Yuy2Pixel(c.y, c.u, c.v), c.rgb)
            << int(c.y) << " " << int(c.u) << " " << int(c.v);
    }
}

TEST(PictureScaler, Yuy2PairsShareTheirChroma) {
    // Two pixels: Y0 U Y1 V. Each gets its own luma and the pair's chroma.
    const std::vector<uint8_t> pic = {81, 90, 145, 240};
    DISPLAY_VIDEO_FORMAT f{40, 2, 1, 1, 16, DISPLAY_FOURCC_YUY2, 4, 0, 0, 0, 0};
    EXPECT_EQ(castrel::PictureBytes(f), 4u);
    Image out;
    out.Resize(4, 2); // scaled up 2x
    castrel::ScalePicture(pic.data(), f, {}, out);
    EXPECT_EQ(out.Row(0)[0], castrel::Yuy2Pixel(81, 90, 240));
    EXPECT_EQ(out.Row(1)[1], castrel::Yuy2Pixel(81, 90, 240));
    EXPECT_EQ(out.Row(0)[2], castrel::Yuy2Pixel(145, 90, 240));
    EXPECT_EQ(out.Row(1)[3], castrel::Yuy2Pixel(145, 90, 240));
    // A source part outside the picture falls back to the whole picture.
    castrel::ScalePicture(pic.data(), f, {5, 5, 9, 9}, out);
    EXPECT_EQ(out.Row(0)[3], castrel::Yuy2Pixel(145, 90, 240));
}

TEST(PictureScaler, FormatsAndTheirSizes) {
    DISPLAY_VIDEO_FORMAT f{40, 704, 576, 1, 16, DISPLAY_FOURCC_YUY2, 0, 0, 0, 0, 0};
    EXPECT_EQ(castrel::PictureBytes(f), 704u * 576 * 2);
    f.biCompression = 0;
    f.biBitCount = 24;
    f.biWidth = 3;
    f.biHeight = -2; // top-down
    EXPECT_EQ(castrel::PictureBytes(f), 24u);
    f.biBitCount = 32;
    EXPECT_EQ(castrel::PictureBytes(f), 24u);
    f.biBitCount = 16;
    EXPECT_EQ(castrel::KindOfFormat(f), castrel::PictureKind::None);
    EXPECT_EQ(castrel::PictureBytes(f), 0u);
}
