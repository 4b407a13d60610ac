#include <PictureScaler.h>
#include <Yuy2Convert.h>

#include <gtest/gtest.h>

#include "MemorySurface.h"

#include <algorithm>
#include <vector>

using castrel::Image;
using castrel::test::Yuy2Format;

TEST(PictureScaler, Bt601StudioRangeValues) {
    struct Case {
        uint8_t y, u, v;
        uint32_t rgb;
    };
    // Worked by hand from the 16.16 coefficients; the shifts are arithmetic. The
    // top byte of every pixel is 0xFF (opaque, Qt's RGB32 as it stands).
    for (const Case& c : {Case{16, 128, 128, 0x000000}, Case{235, 128, 128, 0xFEFEFE},
                          Case{81, 90, 240, 0xFE0000}, Case{0, 128, 128, 0x000000},
                          Case{255, 255, 255, 0xFF7DFF}, Case{145, 54, 34, 0x00FF00}}) {
        EXPECT_EQ(castrel::Yuy2Pixel(c.y, c.u, c.v), 0xFF000000u | c.rgb)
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

namespace {

// Nearest-neighbour scaling written the plain way, one pixel at a time from
// Yuy2Pixel, with centre sampling done by division.
Image ReferenceScale(const std::vector<uint8_t>& pic, int32_t w, int32_t h, castrel::Rect src,
                     int32_t outW, int32_t outH) {
    const castrel::Rect whole{0, 0, w, h};
    src = castrel::Intersect(src, whole);
    if (src.Empty())
        src = whole;
    Image out;
    out.Resize(outW, outH);
    for (int32_t y = 0; y < outH; ++y) {
        const int64_t sy = src.top + (2 * int64_t{y} + 1) * src.Height() / (2 * int64_t{outH});
        for (int32_t x = 0; x < outW; ++x) {
            const int64_t sx = src.left + (2 * int64_t{x} + 1) * src.Width() / (2 * int64_t{outW});
            const uint8_t* pair = &pic[size_t(sy) * w * 2 + size_t(sx & ~1) * 2];
            out.Row(y)[x] = castrel::Yuy2Pixel(pair[(sx & 1) * 2], pair[1], pair[3]);
        }
    }
    return out;
}

} // namespace

TEST(PictureScaler, Yuy2KernelsMatchTheFormulaForEveryChroma) {
    // Every (u, v) with 32 luma values each, an eighth of all (y, u, v), shifted
    // with u and v so that every luma meets every u and every v; through each
    // kernel this processor has, with run lengths that leave tails for the next
    // smaller kernel.
    const int32_t pairs = 16 * 256 + 7; // one pair per (x, u), v fixed per pass
    std::vector<uint8_t> in(size_t(pairs) * 4);
    std::vector<uint32_t> out(size_t(pairs) * 2);
    auto luma = [](int i, int v) { return uint8_t(i * 8 + i / 32 + v * 3); };
    for (auto kernel :
         {castrel::Yuy2Kernel::Scalar, castrel::Yuy2Kernel::Sse2, castrel::Yuy2Kernel::Avx2}) {
        for (int v = 0; v < 256; ++v) {
            for (int k = 0; k < pairs; ++k) {
                uint8_t* p = &in[size_t(k) * 4];
                p[0] = luma(2 * k, v);
                p[1] = uint8_t(k / 16); // u (the tail repeats 0)
                p[2] = luma(2 * k + 1, v);
                p[3] = uint8_t(v);
            }
            if (!castrel::ConvertYuy2RowWith(kernel, in.data(), pairs, out.data()))
                break; // not on this processor
            int wrong = 0, first = -1;
            for (int i = 0; i < 2 * pairs; ++i) {
                const uint8_t* p = &in[size_t(i / 2) * 4];
                if (out[size_t(i)] != castrel::Yuy2Pixel(p[(i & 1) * 2], p[1], p[3]) &&
                    wrong++ == 0)
                    first = i;
            }
            ASSERT_EQ(wrong, 0) << "kernel " << int(kernel) << " v " << v << ", first pixel "
                                << first;
        }
    }
}

TEST(PictureScaler, PlanarKernelsMatchTheFormulaForEveryChromaAndTail) {
    // Pixels 2i and 2i + 1 take y[2i], y[2i + 1] with u[i], v[i]. Each kernel
    // this processor has: every (u, v) with 32 luma values each as above, then
    // every run length from 1 to 40 pairs (every tail of the 8- and 4-pair
    // steps) from planes exactly that long, so that a read past a row's end
    // is caught by the address sanitizer.
    auto check = [](castrel::Yuy2Kernel kernel, const std::vector<uint8_t>& y,
                    const std::vector<uint8_t>& u, const std::vector<uint8_t>& v) {
        const int32_t pairs = static_cast<int32_t>(u.size());
        std::vector<uint32_t> out(size_t(pairs) * 2);
        if (!castrel::ConvertI420RowWith(kernel, y.data(), u.data(), v.data(), pairs, out.data()))
            return false; // not on this processor
        int wrong = 0, first = -1;
        for (int i = 0; i < 2 * pairs; ++i)
            if (out[size_t(i)] !=
                    castrel::Yuy2Pixel(y[size_t(i)], u[size_t(i / 2)], v[size_t(i / 2)]) &&
                wrong++ == 0)
                first = i;
        EXPECT_EQ(wrong, 0) << "kernel " << int(kernel) << ", " << pairs << " pairs, v[0] "
                            << int(v[0]) << ", first pixel " << first;
        return true;
    };
    auto luma = [](int i, int v) { return uint8_t(i * 8 + i / 32 + v * 3); };
    for (auto kernel :
         {castrel::Yuy2Kernel::Scalar, castrel::Yuy2Kernel::Sse2, castrel::Yuy2Kernel::Avx2}) {
        const int32_t pairs = 16 * 256 + 7;
        std::vector<uint8_t> y(size_t(pairs) * 2), u(static_cast<size_t>(pairs)), v(u);
        bool present = true;
        for (int cr = 0; cr < 256 && present; ++cr) {
            for (int k = 0; k < pairs; ++k) {
                y[size_t(2 * k)] = luma(2 * k, cr);
                y[size_t(2 * k + 1)] = luma(2 * k + 1, cr);
                u[size_t(k)] = uint8_t(k / 16);
                v[size_t(k)] = uint8_t(cr);
            }
            present = check(kernel, y, u, v);
        }
        for (int32_t n = 1; n <= 40 && present; ++n) {
            std::vector<uint8_t> ty(size_t(n) * 2), tu(static_cast<size_t>(n)), tv(tu);
            for (int32_t k = 0; k < n; ++k) {
                ty[size_t(2 * k)] = uint8_t(37 * k + 5);
                ty[size_t(2 * k + 1)] = uint8_t(251 - 29 * k);
                tu[size_t(k)] = uint8_t(71 * k + n);
                tv[size_t(k)] = uint8_t(255 - 53 * k);
            }
            check(kernel, ty, tu, tv);
        }
    }
}

TEST(PictureScaler, Yuy2ScalingMatchesThePlainLoop) {
    struct Case {
        int32_t w, h;
        castrel::Rect src; // empty: all
        int32_t outW, outH;
    };
    const Case cases[] = {
        {704, 576, {}, 478, 252},                  // D1 in the 16 split
        {352, 288, {}, 238, 117},                  // CIF in the 64 split
        {704, 576, {}, 238, 117},                  // strong reduction
        {352, 288, {}, 961, 541},                  // enlarged
        {704, 576, {}, 704, 576},                  // 1:1
        {704, 576, {1, 0, 704, 576}, 703, 576},    // 1:1 from an odd column
        {704, 576, {100, 50, 301, 250}, 478, 252}, // zoomed, odd right edge
        {704, 576, {7, 3, 9, 5}, 5, 3},            // a few source pixels
        {16, 2, {}, 1, 1},
        {2, 2, {}, 7, 9},
        {10, 4, {0, 0, 10, 4}, 9, 4},             // short rows: no full vector step
        {704, 576, {690, 500, 704, 576}, 33, 17}, // the last columns and rows
    };
    uint32_t seed = 12345;
    for (const Case& c : cases) {
        std::vector<uint8_t> pic(size_t(c.w) * c.h * 2);
        for (uint8_t& b : pic) {
            seed = seed * 1103515245u + 12345u;
            b = uint8_t(seed >> 23);
        }
        Image out;
        out.Resize(c.outW, c.outH);
        castrel::ScalePicture(pic.data(), Yuy2Format(c.w, c.h), c.src, out);
        const Image want = ReferenceScale(pic, c.w, c.h, c.src, c.outW, c.outH);
        EXPECT_EQ(out.pixels, want.pixels)
            << c.w << "x" << c.h << " -> " << c.outW << "x" << c.outH << " from (" << c.src.left
            << "," << c.src.top << "," << c.src.right << "," << c.src.bottom << ")";
        // The same into a rectangle of a larger image, as into a port of the
        // framebuffer: the rectangle shows the same pixels, nothing around it
        // is written.
        constexpr uint32_t kUntouched = 0x00ABCDEF;
        Image frame;
        frame.Resize(c.outW + 5, c.outH + 4);
        std::fill(frame.pixels.begin(), frame.pixels.end(), kUntouched);
        castrel::ScalePicture(pic.data(), Yuy2Format(c.w, c.h), c.src,
                              castrel::PixelTarget{frame.Row(2) + 3, frame.width, c.outW, c.outH});
        int wrong = 0;
        for (int32_t y = 0; y < frame.height; ++y)
            for (int32_t x = 0; x < frame.width; ++x) {
                const bool inside = y >= 2 && y < 2 + c.outH && x >= 3 && x < 3 + c.outW;
                wrong += frame.Row(y)[x] != (inside ? want.Row(y - 2)[x - 3] : kUntouched);
            }
        EXPECT_EQ(wrong, 0) << "into a rectangle: " << c.w << "x" << c.h << " -> " << c.outW << "x"
                            << c.outH;
    }
}

TEST(PictureScaler, CopyPictureBytesCopiesEveryByteAtAnyAlignment) {
    std::vector<uint8_t> src(300), dst(320);
    for (size_t i = 0; i < src.size(); ++i)
        src[i] = uint8_t(i * 7 + 3);
    for (size_t offset : {0, 1, 5, 15})
        for (size_t n : {0, 1, 16, 63, 64, 65, 200, 300}) {
            std::fill(dst.begin(), dst.end(), 0xEE);
            castrel::CopyPictureBytes(dst.data() + offset, src.data(), n);
            EXPECT_TRUE(std::equal(src.begin(), src.begin() + n, dst.begin() + offset)) << n;
            EXPECT_EQ(dst[offset + n], 0xEE) << n; // nothing past the end
            if (offset) {
                EXPECT_EQ(dst[offset - 1], 0xEE);
            }
        }
}
