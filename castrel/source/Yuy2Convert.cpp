#include "Yuy2Convert.h"

#include <cstring>

#if defined(__x86_64__) || defined(__i386__)
#include <immintrin.h>
#define CASTREL_X86 1
#endif

namespace castrel {
namespace {

// The reference: one pixel at a time from the shared BT.601 tables.
void ConvertScalar(const uint8_t* in, int32_t pairs, uint32_t* out) {
    for (int32_t i = 0; i < pairs; ++i, in += 4, out += 2) {
        for (int k = 0; k < 2; ++k)
            out[k] = Bt601Pixel(in[2 * k], in[1], in[3]);
    }
}

// The same from the planes: pixels 2i and 2i + 1 share u[i] and v[i].
void ConvertI420Scalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t pairs,
                       uint32_t* out) {
    for (int32_t i = 0; i < pairs; ++i, y += 2, out += 2) {
        for (int k = 0; k < 2; ++k)
            out[k] = Bt601Pixel(y[k], u[i], v[i]);
    }
}

#if defined(CASTREL_X86) && defined(__SSE2__)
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

// Four pairs (eight pixels) from ys (y - 16 of pixels 0..7 as int16) and uv
// (u - 128, v - 128 of pairs 0..3 as int16, alternating), stored at out.
__attribute__((always_inline)) inline void StoreSse2(__m128i ys, __m128i uv, uint32_t* out) {
    const __m128i lumaEven = _mm_set1_epi32(kLumaEven);
    const __m128i lumaOdd = _mm_set1_epi32(kLumaOdd);
    const __m128i bFromUV = _mm_set1_epi32(kBFromUV);
    const __m128i gFromUV = _mm_set1_epi32(kGFromUV);
    const __m128i rFromUV = _mm_set1_epi32(kRFromUV);
    const __m128i zero = _mm_setzero_si128();
    const __m128i opaque = _mm_set1_epi8(-1);
    const __m128i u = _mm_srai_epi32(_mm_slli_epi32(uv, 16), 16);
    const __m128i v = _mm_srai_epi32(uv, 16);
    const __m128i yEven = _mm_srai_epi32(_mm_slli_epi32(ys, 16), 16);
    const __m128i yOdd = _mm_srai_epi32(ys, 16);
    // (y - 16) * 76309 of the even and of the odd pixel of each pair.
    const __m128i lEven = _mm_add_epi32(_mm_slli_epi32(yEven, 16), _mm_madd_epi16(ys, lumaEven));
    const __m128i lOdd = _mm_add_epi32(_mm_slli_epi32(yOdd, 16), _mm_madd_epi16(ys, lumaOdd));
    // Chroma terms of each pair: (u-128)*132201, -(u-128)*25675 - (v-128)*53279,
    // (v-128)*104597.
    const __m128i cb = _mm_add_epi32(_mm_slli_epi32(u, 17), _mm_madd_epi16(uv, bFromUV));
    const __m128i cg = _mm_sub_epi32(_mm_madd_epi16(uv, gFromUV), _mm_slli_epi32(v, 16));
    const __m128i cr = _mm_add_epi32(_mm_slli_epi32(v, 17), _mm_madd_epi16(uv, rFromUV));
    // One channel of pixels 0..7 in order, as int16: (luma + chroma) >> 16.
    auto channel = [&](__m128i c) {
        const __m128i even = _mm_srai_epi32(_mm_add_epi32(lEven, c), 16);
        const __m128i odd = _mm_srai_epi32(_mm_add_epi32(lOdd, c), 16);
        return _mm_packs_epi32(_mm_unpacklo_epi32(even, odd), _mm_unpackhi_epi32(even, odd));
    };
    const __m128i bg = _mm_packus_epi16(channel(cb), channel(cg)); // B0..7 G0..7
    const __m128i r = _mm_packus_epi16(channel(cr), zero);         // R0..7 0..
    // Bytes B G R FF per pixel, which is 0xFFRRGGBB in memory.
    const __m128i bgPairs = _mm_unpacklo_epi8(bg, _mm_srli_si128(bg, 8));
    const __m128i r0 = _mm_unpacklo_epi8(r, opaque);
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out), _mm_unpacklo_epi16(bgPairs, r0));
    _mm_storeu_si128(reinterpret_cast<__m128i*>(out + 4), _mm_unpackhi_epi16(bgPairs, r0));
}

// Four pairs (eight pixels) per step.
void ConvertSse2(const uint8_t* in, int32_t pairs, uint32_t* out) {
    const __m128i lowBytes = _mm_set1_epi16(0x00FF);
    const __m128i sixteen = _mm_set1_epi16(16);
    const __m128i half = _mm_set1_epi16(128);
    int32_t i = 0;
    for (; i + 4 <= pairs; i += 4, in += 16, out += 8) {
        const __m128i x = _mm_loadu_si128(reinterpret_cast<const __m128i*>(in));
        const __m128i ys = _mm_sub_epi16(_mm_and_si128(x, lowBytes), sixteen);
        const __m128i uv = _mm_sub_epi16(_mm_srli_epi16(x, 8), half);
        StoreSse2(ys, uv, out);
    }
    ConvertScalar(in, pairs - i, out);
}

// The same four pairs read from the planes: 8 luma bytes, 4 of U and 4 of V,
// widened into the lanes the YUY2 step has after its masks and shifts.
void ConvertI420Sse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t pairs,
                     uint32_t* out) {
    const __m128i sixteen = _mm_set1_epi16(16);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i zero = _mm_setzero_si128();
    int32_t i = 0;
    for (; i + 4 <= pairs; i += 4, y += 8, u += 4, v += 4, out += 8) {
        const __m128i luma = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(y));
        int32_t cb, cr;
        std::memcpy(&cb, u, sizeof(cb));
        std::memcpy(&cr, v, sizeof(cr));
        const __m128i chroma = _mm_unpacklo_epi8(_mm_cvtsi32_si128(cb), _mm_cvtsi32_si128(cr));
        const __m128i ys = _mm_sub_epi16(_mm_unpacklo_epi8(luma, zero), sixteen);
        const __m128i uv = _mm_sub_epi16(_mm_unpacklo_epi8(chroma, zero), half);
        StoreSse2(ys, uv, out);
    }
    ConvertI420Scalar(y, u, v, pairs - i, out);
}

// The same steps on eight pairs (sixteen pixels): AVX2 packs and unpacks work
// within each 128-bit half, so each half is the SSE2 step above on its four
// pairs; the two halves' pixels are put back in order when stored.
__attribute__((target("avx2"), always_inline)) inline void StoreAvx2(__m256i ys, __m256i uv,
                                                                     uint32_t* out) {
    const __m256i lumaEven = _mm256_set1_epi32(kLumaEven);
    const __m256i lumaOdd = _mm256_set1_epi32(kLumaOdd);
    const __m256i bFromUV = _mm256_set1_epi32(kBFromUV);
    const __m256i gFromUV = _mm256_set1_epi32(kGFromUV);
    const __m256i rFromUV = _mm256_set1_epi32(kRFromUV);
    const __m256i zero = _mm256_setzero_si256();
    const __m256i opaque = _mm256_set1_epi8(-1);
    const __m256i u = _mm256_srai_epi32(_mm256_slli_epi32(uv, 16), 16);
    const __m256i v = _mm256_srai_epi32(uv, 16);
    const __m256i yEven = _mm256_srai_epi32(_mm256_slli_epi32(ys, 16), 16);
    const __m256i yOdd = _mm256_srai_epi32(ys, 16);
    const __m256i lEven =
        _mm256_add_epi32(_mm256_slli_epi32(yEven, 16), _mm256_madd_epi16(ys, lumaEven));
    const __m256i lOdd =
        _mm256_add_epi32(_mm256_slli_epi32(yOdd, 16), _mm256_madd_epi16(ys, lumaOdd));
    const __m256i cb = _mm256_add_epi32(_mm256_slli_epi32(u, 17), _mm256_madd_epi16(uv, bFromUV));
    const __m256i cg = _mm256_sub_epi32(_mm256_madd_epi16(uv, gFromUV), _mm256_slli_epi32(v, 16));
    const __m256i cr = _mm256_add_epi32(_mm256_slli_epi32(v, 17), _mm256_madd_epi16(uv, rFromUV));
    auto channel = [&](__m256i c) __attribute__((target("avx2"))) {
        const __m256i even = _mm256_srai_epi32(_mm256_add_epi32(lEven, c), 16);
        const __m256i odd = _mm256_srai_epi32(_mm256_add_epi32(lOdd, c), 16);
        return _mm256_packs_epi32(_mm256_unpacklo_epi32(even, odd),
                                  _mm256_unpackhi_epi32(even, odd));
    };
    const __m256i bg = _mm256_packus_epi16(channel(cb), channel(cg));
    const __m256i r = _mm256_packus_epi16(channel(cr), zero);
    const __m256i bgPairs = _mm256_unpacklo_epi8(bg, _mm256_srli_si256(bg, 8));
    const __m256i r0 = _mm256_unpacklo_epi8(r, opaque);
    const __m256i lo = _mm256_unpacklo_epi16(bgPairs, r0); // pixels 0..3, 8..11
    const __m256i hi = _mm256_unpackhi_epi16(bgPairs, r0); // pixels 4..7, 12..15
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out), _mm256_permute2x128_si256(lo, hi, 0x20));
    _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + 8),
                        _mm256_permute2x128_si256(lo, hi, 0x31));
}

__attribute__((target("avx2"))) void ConvertAvx2(const uint8_t* in, int32_t pairs, uint32_t* out) {
    const __m256i lowBytes = _mm256_set1_epi16(0x00FF);
    const __m256i sixteen = _mm256_set1_epi16(16);
    const __m256i half = _mm256_set1_epi16(128);
    int32_t i = 0;
    for (; i + 8 <= pairs; i += 8, in += 32, out += 16) {
        const __m256i x = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(in));
        const __m256i ys = _mm256_sub_epi16(_mm256_and_si256(x, lowBytes), sixteen);
        const __m256i uv = _mm256_sub_epi16(_mm256_srli_epi16(x, 8), half);
        StoreAvx2(ys, uv, out);
    }
    ConvertSse2(in, pairs - i, out);
}

// Eight pairs from the planes: 16 luma bytes widened in order give pixels 0..7
// in the low half and 8..15 in the high half, as the YUY2 load has them; U and
// V interleaved into U0 V0 .. U7 V7 and widened likewise give pairs 0..3 and
// 4..7.
__attribute__((target("avx2"))) void ConvertI420Avx2(const uint8_t* y, const uint8_t* u,
                                                     const uint8_t* v, int32_t pairs,
                                                     uint32_t* out) {
    const __m256i sixteen = _mm256_set1_epi16(16);
    const __m256i half = _mm256_set1_epi16(128);
    int32_t i = 0;
    for (; i + 8 <= pairs; i += 8, y += 16, u += 8, v += 8, out += 16) {
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y));
        const __m128i cb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u));
        const __m128i cr = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v));
        const __m256i ys = _mm256_sub_epi16(_mm256_cvtepu8_epi16(luma), sixteen);
        const __m256i uv = _mm256_sub_epi16(_mm256_cvtepu8_epi16(_mm_unpacklo_epi8(cb, cr)), half);
        StoreAvx2(ys, uv, out);
    }
    ConvertI420Sse2(y, u, v, pairs - i, out);
}

// Eight gathered pixels a step.
__attribute__((target("avx2"))) void PickAvx2(const uint32_t* in, const int32_t* columns,
                                              int32_t count, uint32_t* out) {
    int32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), at, 4));
    }
    for (; x < count; ++x)
        out[x] = in[columns[x]];
}

bool HasAvx2() {
    static const bool has = __builtin_cpu_supports("avx2");
    return has;
}
#endif

} // namespace

void ConvertYuy2Row(const uint8_t* in, int32_t pairs, uint32_t* out) {
#if defined(CASTREL_X86) && defined(__SSE2__)
    if (HasAvx2())
        ConvertAvx2(in, pairs, out);
    else
        ConvertSse2(in, pairs, out);
#else
    ConvertScalar(in, pairs, out);
#endif
}

bool ConvertYuy2RowWith(Yuy2Kernel kernel, const uint8_t* in, int32_t pairs, uint32_t* out) {
    switch (kernel) {
    case Yuy2Kernel::Scalar:
        ConvertScalar(in, pairs, out);
        return true;
#if defined(CASTREL_X86) && defined(__SSE2__)
    case Yuy2Kernel::Sse2:
        ConvertSse2(in, pairs, out);
        return true;
    case Yuy2Kernel::Avx2:
        if (!HasAvx2())
            return false;
        ConvertAvx2(in, pairs, out);
        return true;
#else
    case Yuy2Kernel::Sse2:
    case Yuy2Kernel::Avx2:
        return false;
#endif
    }
    return false;
}

void PickPixels(const uint32_t* in, const int32_t* columns, int32_t count, uint32_t* out) {
#if defined(CASTREL_X86) && defined(__SSE2__)
    if (HasAvx2()) {
        PickAvx2(in, columns, count, out);
        return;
    }
#endif
    for (int32_t x = 0; x < count; ++x)
        out[x] = in[columns[x]];
}

void ConvertI420Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t pairs,
                    uint32_t* out) {
#if defined(CASTREL_X86) && defined(__SSE2__)
    if (HasAvx2())
        ConvertI420Avx2(y, u, v, pairs, out);
    else
        ConvertI420Sse2(y, u, v, pairs, out);
#else
    ConvertI420Scalar(y, u, v, pairs, out);
#endif
}

bool ConvertI420RowWith(Yuy2Kernel kernel, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                        int32_t pairs, uint32_t* out) {
    switch (kernel) {
    case Yuy2Kernel::Scalar:
        ConvertI420Scalar(y, u, v, pairs, out);
        return true;
#if defined(CASTREL_X86) && defined(__SSE2__)
    case Yuy2Kernel::Sse2:
        ConvertI420Sse2(y, u, v, pairs, out);
        return true;
    case Yuy2Kernel::Avx2:
        if (!HasAvx2())
            return false;
        ConvertI420Avx2(y, u, v, pairs, out);
        return true;
#else
    case Yuy2Kernel::Sse2:
    case Yuy2Kernel::Avx2:
        return false;
#endif
    }
    return false;
}

} // namespace castrel
