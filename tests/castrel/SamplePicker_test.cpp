// Picking the samples of the shown pixels before converting them: the
// per-pixel kernels give the formula's pixels, and the picked samples are
// those of each shown column (black past the planes), whichever path the
// processor takes, from rows that end exactly where the planes do.
#include <PictureScaler.h>
#include <SamplePicker.h>
#include <Yuy2Convert.h>

#include <gtest/gtest.h>

#include <random>
#include <vector>

namespace {

// Every (u, v) with 16 luma values each, then every run length from 1 to 40
// (each tail of the 16- and 8-pixel steps) from rows exactly that long.
TEST(SamplePicker, PixelKernelsMatchTheFormulaForEverySample) {
    auto check = [](castrel::Yuy2Kernel kernel, const std::vector<uint8_t>& y,
                    const std::vector<uint8_t>& u, const std::vector<uint8_t>& v) {
        const auto count = static_cast<int32_t>(y.size());
        std::vector<uint32_t> out(y.size());
        if (!castrel::ConvertPixelsWith(kernel, y.data(), u.data(), v.data(), count, out.data()))
            return false; // not on this processor
        int wrong = 0, first = -1;
        for (size_t i = 0; i < y.size(); ++i)
            if (out[i] != castrel::Yuy2Pixel(y[i], u[i], v[i]) && wrong++ == 0)
                first = static_cast<int>(i);
        EXPECT_EQ(wrong, 0) << "kernel " << int(kernel) << ", " << count << " pixels, v[0] "
                            << int(v[0]) << ", first pixel " << first;
        return true;
    };
    for (auto kernel :
         {castrel::Yuy2Kernel::Scalar, castrel::Yuy2Kernel::Sse2, castrel::Yuy2Kernel::Avx2}) {
        const size_t count = 16 * 256 + 13;
        std::vector<uint8_t> y(count), u(count), v(count);
        bool present = true;
        for (int cr = 0; cr < 256 && present; ++cr) {
            for (size_t i = 0; i < count; ++i) {
                y[i] = uint8_t(i * 16 + i / 256 + cr * 5);
                u[i] = uint8_t(i / 16);
                v[i] = uint8_t(cr);
            }
            present = check(kernel, y, u, v);
        }
        for (size_t n = 1; n <= 40 && present; ++n) {
            std::vector<uint8_t> ty(n), tu(n), tv(n);
            for (size_t i = 0; i < n; ++i) {
                ty[i] = uint8_t(37 * i + 5);
                tu[i] = uint8_t(71 * i + n);
                tv[i] = uint8_t(255 - 53 * i);
            }
            check(kernel, ty, tu, tv);
        }
    }
}

struct PickCase {
    const char* name;
    int32_t shownWidth; // the planes' columns
    int32_t left, span; // the source columns scaled
    int32_t count;      // output pixels
    bool fits;          // one 16-byte window holds each eight pixels' samples
};

constexpr PickCase kPickCases[] = {
    {"D1 into a quarter-width port", 704, 0, 704, 478, true},
    {"CIF scaled up", 352, 0, 352, 640, true},
    {"D1 at just under half", 704, 0, 704, 356, true},
    {"D1 at a third: one sample at a time", 704, 0, 704, 234, false},
    {"1080p into a small port", 1920, 0, 1920, 159, false},
    {"699 columns shown: the last pair and past it black", 699, 0, 704, 478, true},
    {"a zoomed part from an odd column", 704, 101, 200, 478, true},
    {"planes narrower than a window", 30, 0, 32, 24, false},
};

TEST(SamplePicker, PicksTheSamplesOfEveryShownColumn) {
    const bool vectors = __builtin_cpu_supports("ssse3");
    std::mt19937 random(7);
    for (const PickCase& c : kPickCases) {
        SCOPED_TRACE(c.name);
        const int32_t shownEven = c.shownWidth & ~1;
        // Rows exactly as long as what may be read: a read past them is caught
        // by the address sanitizer.
        std::vector<uint8_t> yRow(static_cast<size_t>(shownEven));
        std::vector<uint8_t> uRow(static_cast<size_t>(shownEven / 2)), vRow(uRow);
        for (auto* row : {&yRow, &uRow, &vRow})
            for (uint8_t& b : *row)
                b = uint8_t(random());
        std::vector<int32_t> columns(size_t(c.count));
        for (int32_t x = 0; x < c.count; ++x)
            columns[size_t(x)] =
                c.left + int32_t((2 * int64_t{x} + 1) * c.span / (2 * int64_t{c.count}));

        castrel::SamplePicker picker;
        picker.Plan(columns, shownEven);
        EXPECT_EQ(picker.Vectored(), c.fits && vectors);
        const size_t room = (size_t(c.count) + 7) & ~size_t{7};
        std::vector<uint8_t> y(room), u(room), v(room), y1(room), u1(room), v1(room);
        picker.Pick(yRow.data(), uRow.data(), vRow.data(), y.data(), u.data(), v.data());
        picker.PickEachAlone(yRow.data(), uRow.data(), vRow.data(), y1.data(), u1.data(),
                             v1.data());
        std::vector<uint32_t> pixels(size_t(c.count));
        picker.PickAndConvert(yRow.data(), uRow.data(), vRow.data(), pixels.data());
        int wrong = 0;
        for (int32_t x = 0; x < c.count && wrong < 4; ++x) {
            const int32_t column = columns[size_t(x)];
            const bool shown = column < shownEven;
            const uint8_t ey = shown ? yRow[size_t(column)] : 16;
            const uint8_t eu = shown ? uRow[size_t(column / 2)] : 128;
            const uint8_t ev = shown ? vRow[size_t(column / 2)] : 128;
            const auto i = size_t(x);
            if (y[i] != ey || u[i] != eu || v[i] != ev || y1[i] != ey || u1[i] != eu ||
                v1[i] != ev || pixels[i] != castrel::Yuy2Pixel(ey, eu, ev)) {
                ADD_FAILURE() << "pixel " << x << " (column " << column << ")";
                ++wrong;
            }
        }
    }
}

} // namespace
