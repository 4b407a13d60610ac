#pragma once
/**
 * ITU-T G.711 A-law and mu-law coding at the full 16-bit sample scale, and
 * the conversions between the two laws. Pure functions, any thread. This is
 * the one implementation behind the exported G711 class and the voice engine.
 */
#include <array>
#include <cstdint>

namespace platform::media {

/** 16-bit linear sample to an A-law code. */
constexpr uint8_t AlawFromLinear(int16_t sample) {
    int v = sample >> 3; // 13-bit magnitude range
    uint8_t mask = 0xD5; // even bits inverted, sign bit set for positive values
    if (v < 0) {
        mask = 0x55;
        v = -v - 1;
    }
    constexpr int kSegmentEnd[8] = {0x1F, 0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF};
    int seg = 0;
    while (seg < 8 && v > kSegmentEnd[seg])
        ++seg;
    if (seg >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    int code = seg << 4;
    code |= seg < 2 ? (v >> 1) & 0x0F : (v >> seg) & 0x0F;
    return static_cast<uint8_t>(code ^ mask);
}

/** A-law code to a 16-bit linear sample (the middle of its interval). */
constexpr int AlawToLinear(uint8_t code) {
    const int a = code ^ 0x55;
    int t = (a & 0x0F) << 4;
    const int seg = (a & 0x70) >> 4;
    if (seg == 0)
        t += 8;
    else
        t = (t + 0x108) << (seg - 1);
    return (a & 0x80) ? t : -t;
}

constexpr int kUlawBias = 0x84;
constexpr int kUlawClip = 8159;

/** 16-bit linear sample to a mu-law code (bias 132). */
constexpr uint8_t UlawFromLinear(int16_t sample) {
    int v = sample >> 2; // 14-bit range
    uint8_t mask = 0xFF;
    if (v < 0) {
        v = -v;
        mask = 0x7F;
    }
    if (v > kUlawClip)
        v = kUlawClip;
    v += kUlawBias >> 2;
    constexpr int kSegmentEnd[8] = {0x3F, 0x7F, 0xFF, 0x1FF, 0x3FF, 0x7FF, 0xFFF, 0x1FFF};
    int seg = 0;
    while (seg < 8 && v > kSegmentEnd[seg])
        ++seg;
    if (seg >= 8)
        return static_cast<uint8_t>(0x7F ^ mask);
    const int code = (seg << 4) | ((v >> (seg + 1)) & 0x0F);
    return static_cast<uint8_t>(code ^ mask);
}

/** mu-law code to a 16-bit linear sample. */
constexpr int UlawToLinear(uint8_t code) {
    const int u = ~code & 0xFF;
    int t = ((u & 0x0F) << 3) + kUlawBias;
    t <<= (u & 0x70) >> 4;
    return (u & 0x80) ? (kUlawBias - t) : (t - kUlawBias);
}

namespace detail {
// Law-to-law tables: each code maps to the code of the other law whose
// value lies nearest to its own (ties towards the smaller magnitude).
template <bool kFromAlaw> constexpr std::array<uint8_t, 256> MakeLawTable() {
    std::array<uint8_t, 256> table{};
    for (int c = 0; c < 256; ++c) {
        const int v = kFromAlaw ? AlawToLinear(static_cast<uint8_t>(c))
                                : UlawToLinear(static_cast<uint8_t>(c));
        int best = 0;
        int bestDist = 1 << 30;
        int bestMag = 1 << 30;
        for (int d = 0; d < 256; ++d) {
            if ((d & 0x80) != (c & 0x80))
                continue; // keep the sign (bit 7 set: positive, in both laws)
            const int w = kFromAlaw ? UlawToLinear(static_cast<uint8_t>(d))
                                    : AlawToLinear(static_cast<uint8_t>(d));
            const int dist = w > v ? w - v : v - w;
            const int mag = w < 0 ? -w : w;
            if (dist < bestDist || (dist == bestDist && mag < bestMag)) {
                best = d;
                bestDist = dist;
                bestMag = mag;
            }
        }
        table[c] = static_cast<uint8_t>(best);
    }
    return table;
}
inline constexpr std::array<uint8_t, 256> kAlawToUlaw = MakeLawTable<true>();
inline constexpr std::array<uint8_t, 256> kUlawToAlaw = MakeLawTable<false>();
} // namespace detail

constexpr uint8_t AlawToUlaw(uint8_t code) {
    return detail::kAlawToUlaw[code];
}
constexpr uint8_t UlawToAlaw(uint8_t code) {
    return detail::kUlawToAlaw[code];
}

} // namespace platform::media
