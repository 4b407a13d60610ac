#pragma once
// BT.601 YUV -> RGB in 16.16 fixed point, shared by the decoder's snapshots
// and the display's composition so that both give the same pixels. Header
// only: the display library uses it without linking the media layer.
#include <array>
#include <cstdint>

namespace platform::media {

/** The coefficients 1.164 (luma), 1.596 (R from V), 2.017 (B from U), 0.392
 *  and 0.813 (G from U and V) in 16.16, one table entry per sample value. */
struct Bt601Tables {
    std::array<int32_t, 256> luma{}, rFromV{}, bFromU{}, gFromU{}, gFromV{};
    constexpr Bt601Tables() {
        for (int i = 0; i < 256; ++i) {
            luma[i] = (i - 16) * 76309;
            rFromV[i] = (i - 128) * 104597;
            bFromU[i] = (i - 128) * 132201;
            gFromU[i] = (i - 128) * 25675;
            gFromV[i] = (i - 128) * 53279;
        }
    }
};
inline constexpr Bt601Tables kBt601Tables;

/** One channel from a 16.16 sum; every sum of the tables shifted by 16 lies
 *  within -384..639. */
constexpr uint8_t Bt601Clamp(int32_t sum) {
    const int32_t value = sum >> 16;
    return static_cast<uint8_t>(value < 0 ? 0 : value > 255 ? 255 : value);
}

/** B, G and R of one pixel. */
struct Bt601Rgb {
    uint8_t b, g, r;
};
constexpr Bt601Rgb Bt601ToRgb(uint8_t y, uint8_t u, uint8_t v) {
    const Bt601Tables& t = kBt601Tables;
    const int32_t l = t.luma[y];
    return {Bt601Clamp(l + t.bFromU[u]), Bt601Clamp(l - t.gFromU[u] - t.gFromV[v]),
            Bt601Clamp(l + t.rFromV[v])};
}

} // namespace platform::media
