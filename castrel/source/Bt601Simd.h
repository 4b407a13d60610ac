#pragma once
// The vector steps of the BT.601 conversion, shared by the row kernels and
// the sample picker: each takes samples already in registers and stores
// 0xFFRRGGBB pixels. Internal to Castrel.
#include <cstdint>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CASTREL_X86 1
#endif

#if defined(CASTREL_X86) && defined(__SSE2__)
namespace castrel::simd {

// The vector kernels compute every channel as the same 32-bit sum of the same
// products as the tables hold, shift it right arithmetically by 16 and clamp it
// to 0..255, so they give exactly the scalar pixels.
//
// SSE2 and AVX2 multiply 16-bit values (madd: a0*b0 + a1*b1 into 32 bits), so
// each coefficient c is split into k * 65536 + r with r an int16 and the
// k * 65536 part done as a left shift (the samples are 9-bit signed values and
// every sum stays far inside 32 bits, so no step wraps):
//    76309 = 65536 + 10773         (luma)
//   132201 = 2 * 65536 + 1129      (B from U)
//   104597 = 2 * 65536 - 26475     (R from V)
//   -53279 = -65536 + 12257        (G from V)
//   -25675                         (G from U)
// The clamp: the shifted sums lie within -384..639, so packing to int16 with
// signed saturation keeps them, and packing to bytes with unsigned saturation
// is the clamp to 0..255.
//
// Register layout: 16 bytes hold four pairs Y0 U Y1 V. As 16-bit lanes they give
// y - 16 (low bytes) and u - 128, v - 128 (high bytes); as 32-bit lanes each lane
// then holds one pair: (even y, odd y) and (u, v), which madd multiplies by the
// (low, high) coefficient pairs below.

constexpr int32_t CoefficientPair(int16_t low, int16_t high) {
    return static_cast<int32_t>(static_cast<uint32_t>(static_cast<uint16_t>(high)) << 16 |
                                static_cast<uint16_t>(low));
}
constexpr int32_t kLumaEven = CoefficientPair(10773, 0);
constexpr int32_t kLumaOdd = CoefficientPair(0, 10773);
constexpr int32_t kBFromUV = CoefficientPair(1129, 0);
constexpr int32_t kGFromUV = CoefficientPair(-25675, 12257);
constexpr int32_t kRFromUV = CoefficientPair(0, -26475);

// The chroma terms of four 32-bit lanes of (u - 128, v - 128) as int16:
// (u-128)*132201, -(u-128)*25675 - (v-128)*53279 and (v-128)*104597.
struct ChromaSse2 {
    __m128i b, g, r;
};
__attribute__((always_inline)) inline ChromaSse2 ChromaTermsSse2(__m128i uv) {
    const __m128i u = _mm_srai_epi32(_mm_slli_epi32(uv, 16), 16);
    const __m128i v = _mm_srai_epi32(uv, 16);
    return {_mm_add_epi32(_mm_slli_epi32(u, 17), _mm_madd_epi16(uv, _mm_set1_epi32(kBFromUV))),
            _mm_sub_epi32(_mm_madd_epi16(uv, _mm_set1_epi32(kGFromUV)), _mm_slli_epi32(v, 16)),
            _mm_add_epi32(_mm_slli_epi32(v, 17), _mm_madd_epi16(uv, _mm_set1_epi32(kRFromUV)))};
}

// Stores eight pixels from bg (B0..7 G0..7) and r (R0..7): bytes B G R FF per
// pixel, which is 0xFFRRGGBB in memory.
__attribute__((always_inline)) inline void StorePixelsSse2(__m128i bg, __m128i r, uint32_t* out) {
    const __m128i bgPairs = _mm_unpacklo_epi8(bg, _mm_srli_si128(bg, 8));
    const __m128i r0 = _mm_unpacklo_epi8(r, _mm_set1_epi8(-1));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bgPairs, r0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bgPairs, r0));
}

// Four pairs (eight pixels) from ys (y - 16 of pixels 0..7 as int16) and uv
// (u - 128, v - 128 of pairs 0..3 as int16, alternating), stored at out.
__attribute__((always_inline)) inline void StoreSse2(__m128i ys, __m128i uv, uint32_t* out) {
    const __m128i lumaEven = _mm_set1_epi32(kLumaEven);
    const __m128i lumaOdd = _mm_set1_epi32(kLumaOdd);
    const __m128i zero = _mm_setzero_si128();
    const __m128i yEven = _mm_srai_epi32(_mm_slli_epi32(ys, 16), 16);
    const __m128i yOdd = _mm_srai_epi32(ys, 16);
    // (y - 16) * 76309 of the even and of the odd pixel of each pair.
    const __m128i lEven = _mm_add_epi32(_mm_slli_epi32(yEven, 16), _mm_madd_epi16(ys, lumaEven));
    const __m128i lOdd = _mm_add_epi32(_mm_slli_epi32(yOdd, 16), _mm_madd_epi16(ys, lumaOdd));
    const ChromaSse2 c = ChromaTermsSse2(uv);
    // One channel of pixels 0..7 in order, as int16: (luma + chroma) >> 16.
    auto channel = [&](__m128i terms) {
        const __m128i even = _mm_srai_epi32(_mm_add_epi32(lEven, terms), 16);
        const __m128i odd = _mm_srai_epi32(_mm_add_epi32(lOdd, terms), 16);
        return _mm_packs_epi32(_mm_unpacklo_epi32(even, odd), _mm_unpackhi_epi32(even, odd));
    };
    StorePixelsSse2(_mm_packus_epi16(channel(c.b), channel(c.g)),
                    _mm_packus_epi16(channel(c.r), zero), out);
}

// Eight pixels with a chroma each: ys, us and vs hold y - 16, u - 128 and
// v - 128 of pixels 0..7 as int16. Each pixel is a 32-bit lane (its luma in the
// low half for the madd, its (u, v) pair for the chroma terms), four at a time.
__attribute__((always_inline)) inline void StoreEachSse2(__m128i ys, __m128i us, __m128i vs,
                                                         uint32_t* out) {
    const __m128i lumaLow = _mm_set1_epi32(kLumaEven);
    auto luma = [&](__m128i lanes) {
        return _mm_add_epi32(_mm_slli_epi32(lanes, 16), _mm_madd_epi16(lanes, lumaLow));
    };
    const __m128i lLow = luma(_mm_unpacklo_epi16(ys, ys)), lHigh = luma(_mm_unpackhi_epi16(ys, ys));
    const ChromaSse2 cLow = ChromaTermsSse2(_mm_unpacklo_epi16(us, vs));
    const ChromaSse2 cHigh = ChromaTermsSse2(_mm_unpackhi_epi16(us, vs));
    auto channel = [&](__m128i low, __m128i high) {
        return _mm_packs_epi32(_mm_srai_epi32(_mm_add_epi32(lLow, low), 16),
                               _mm_srai_epi32(_mm_add_epi32(lHigh, high), 16));
    };
    StorePixelsSse2(_mm_packus_epi16(channel(cLow.b, cHigh.b), channel(cLow.g, cHigh.g)),
                    _mm_packus_epi16(channel(cLow.r, cHigh.r), _mm_setzero_si128()), out);
}

// The same steps on eight pairs (sixteen pixels): AVX2 packs and unpacks work
// within each 128-bit half, so each half is the SSE2 step above on its four
// pairs; the two halves' pixels are put back in order when stored.
struct ChromaAvx2 {
    __m256i b, g, r;
};
__attribute__((target("avx2"), always_inline)) inline ChromaAvx2 ChromaTermsAvx2(__m256i uv) {
    const __m256i u = _mm256_srai_epi32(_mm256_slli_epi32(uv, 16), 16);
    const __m256i v = _mm256_srai_epi32(uv, 16);
    return {_mm256_add_epi32(_mm256_slli_epi32(u, 17),
                             _mm256_madd_epi16(uv, _mm256_set1_epi32(kBFromUV))),
            _mm256_sub_epi32(_mm256_madd_epi16(uv, _mm256_set1_epi32(kGFromUV)),
                             _mm256_slli_epi32(v, 16)),
            _mm256_add_epi32(_mm256_slli_epi32(v, 17),
                             _mm256_madd_epi16(uv, _mm256_set1_epi32(kRFromUV)))};
}

// Stores sixteen pixels from bg and r, each half of them as StorePixelsSse2
// does; the two halves' pixels are put back in order.
__attribute__((target("avx2"), always_inline)) inline void StorePixelsAvx2(__m256i bg, __m256i r,
                                                                           uint32_t* out) {
    const __m256i bgPairs = _mm256_unpacklo_epi8(bg, _mm256_srli_si256(bg, 8));
    const __m256i r0 = _mm256_unpacklo_epi8(r, _mm256_set1_epi8(-1));
    const __m256i lo = _mm256_unpacklo_epi16(bgPairs, r0); // pixels 0..3, 8..11
    const __m256i hi = _mm256_unpackhi_epi16(bgPairs, r0); // pixels 4..7, 12..15
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8),
                        _mm256_permute2x128_si256(lo, hi, 0x31));
}

__attribute__((target("avx2"), always_inline)) inline void StoreAvx2(__m256i ys, __m256i uv,
                                                                     uint32_t* out) {
    const __m256i lumaEven = _mm256_set1_epi32(kLumaEven);
    const __m256i lumaOdd = _mm256_set1_epi32(kLumaOdd);
    const __m256i yEven = _mm256_srai_epi32(_mm256_slli_epi32(ys, 16), 16);
    const __m256i yOdd = _mm256_srai_epi32(ys, 16);
    const __m256i lEven =
        _mm256_add_epi32(_mm256_slli_epi32(yEven, 16), _mm256_madd_epi16(ys, lumaEven));
    const __m256i lOdd =
        _mm256_add_epi32(_mm256_slli_epi32(yOdd, 16), _mm256_madd_epi16(ys, lumaOdd));
    const ChromaAvx2 c = ChromaTermsAvx2(uv);
    auto channel = [&](__m256i terms) __attribute__((target("avx2"))) {
        const __m256i even = _mm256_srai_epi32(_mm256_add_epi32(lEven, terms), 16);
        const __m256i odd = _mm256_srai_epi32(_mm256_add_epi32(lOdd, terms), 16);
        return _mm256_packs_epi32(_mm256_unpacklo_epi32(even, odd),
                                  _mm256_unpackhi_epi32(even, odd));
    };
    StorePixelsAvx2(_mm256_packus_epi16(channel(c.b), channel(c.g)),
                    _mm256_packus_epi16(channel(c.r), _mm256_setzero_si256()), out);
}

// Sixteen pixels with a chroma each, as StoreEachSse2 on each 128-bit half:
// the unpacks give pixels 0..3 and 8..11 (low) and 4..7 and 12..15 (high), and
// the packs put each half's eight back in order.
__attribute__((target("avx2"), always_inline)) inline void
StoreEachAvx2(__m256i ys, __m256i us, __m256i vs, uint32_t* out) {
    const __m256i lumaLow = _mm256_set1_epi32(kLumaEven);
    auto luma = [&](__m256i lanes) __attribute__((target("avx2"))) {
        return _mm256_add_epi32(_mm256_slli_epi32(lanes, 16), _mm256_madd_epi16(lanes, lumaLow));
    };
    const __m256i lLow = luma(_mm256_unpacklo_epi16(ys, ys));
    const __m256i lHigh = luma(_mm256_unpackhi_epi16(ys, ys));
    const ChromaAvx2 cLow = ChromaTermsAvx2(_mm256_unpacklo_epi16(us, vs));
    const ChromaAvx2 cHigh = ChromaTermsAvx2(_mm256_unpackhi_epi16(us, vs));
    auto channel = [&](__m256i low, __m256i high) __attribute__((target("avx2"))) {
        return _mm256_packs_epi32(_mm256_srai_epi32(_mm256_add_epi32(lLow, low), 16),
                                  _mm256_srai_epi32(_mm256_add_epi32(lHigh, high), 16));
    };
    StorePixelsAvx2(_mm256_packus_epi16(channel(cLow.b, cHigh.b), channel(cLow.g, cHigh.g)),
                    _mm256_packus_epi16(channel(cLow.r, cHigh.r), _mm256_setzero_si256()), out);
}

// Sixteen bytes from anywhere.
__attribute__((always_inline)) inline __m128i Load16(const uint8_t* p) {
    return _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
}

// Sixteen samples as int16, less `minus`.
__attribute__((target("avx2"), always_inline)) inline __m256i WidenAvx2(__m128i samples,
                                                                        __m256i minus) {
    return _mm256_sub_epi16(_mm256_cvtepu8_epi16(samples), minus);
}

inline bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}

} // namespace castrel::simd
#endif
