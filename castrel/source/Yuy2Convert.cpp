/*
 * Turns runs of YUY2, I420 or per-pixel samples into 32-bit pixels, with a scalar, an SSE2 and an
 * AVX2 form of each conversion. A vector form does as many whole steps as fit and hands the rest
 * to the next narrower form, ending in the scalar loop, so a row needs no padding to a vector's
 * width. The forms sit in tables of function pointers: the plain entry points take the fastest on
 * each call, and the With variants run the one asked for or return false. Picking columns of
 * finished pixels stands apart and tests for AVX2 itself.
 */
#include "Yuy2Convert.h"

#include "Bt601Simd.h"

#include <cstring>

namespace castrel {
namespace {

// The reference: one pixel at a time from the shared BT.601 tables.
void ConvertScalar(const uint8_t* in, int32_t pairs, uint32_t* out) {
    for (int32_t i = 0; i < pairs; ++i, in += 4, out += 2) {
        // Both pixels of the pair read the same in[1] and in[3]; only the luma offset changes, 0
        // for the first and 2 for the second.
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

// Pixel i takes y[i], u[i] and v[i]: samples already picked for each pixel.
void ConvertPixelsScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t count,
                         uint32_t* out) {
    for (int32_t i = 0; i < count; ++i)
        out[i] = Bt601Pixel(y[i], u[i], v[i]);
}

#if defined(CASTREL_X86) && defined(__SSE2__)
using namespace simd;

// Four pairs (eight pixels) per step.
void ConvertSse2(const uint8_t* in, int32_t pairs, uint32_t* out) {
    // A little-endian 16-bit lane of YUY2 holds luma in its low byte and U or V in its high byte.
    // Bytes 81, 90 make the lane 0x5A51: the mask gives 81, less 16 is 65, and the shift gives 90,
    // less 128 is -38. The uv lanes thus alternate U and V, in the order StoreSse2 is given them
    // by every caller here.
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
    // in and out have moved along with i, so they already point at the 0 to 3 pairs left. With 10
    // pairs, i stops at 8 and the scalar loop does 2.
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
        // Copies exactly 4 bytes of each chroma plane. An 8-byte load would run past the end of
        // the plane on the last step of a row, and memcpy also allows for unaligned planes.
        std::memcpy(&cb, u, sizeof(cb));
        std::memcpy(&cr, v, sizeof(cr));
        // Interleaves the planes into U0 V0 U1 V1 and so on, the chroma order of YUY2.
        const __m128i chroma = _mm_unpacklo_epi8(_mm_cvtsi32_si128(cb), _mm_cvtsi32_si128(cr));
        const __m128i ys = _mm_sub_epi16(_mm_unpacklo_epi8(luma, zero), sixteen);
        const __m128i uv = _mm_sub_epi16(_mm_unpacklo_epi8(chroma, zero), half);
        StoreSse2(ys, uv, out);
    }
    ConvertI420Scalar(y, u, v, pairs - i, out);
}

// Eight pixels with their own samples per step.
void ConvertPixelsSse2(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t count,
                       uint32_t* out) {
    const __m128i sixteen = _mm_set1_epi16(16);
    const __m128i half = _mm_set1_epi16(128);
    const __m128i zero = _mm_setzero_si128();
    // Loads 8 bytes, zero-extends them to 16-bit lanes and takes off the offset; the lanes must be
    // signed words because the difference can be negative.
    auto widen = [&](const uint8_t* p, __m128i minus) {
        return _mm_sub_epi16(
            _mm_unpacklo_epi8(_mm_loadl_epi64(reinterpret_cast<const __m128i*>(p)), zero), minus);
    };
    int32_t i = 0;
    for (; i + 8 <= count; i += 8)
        StoreEachSse2(widen(y + i, sixteen), widen(u + i, half), widen(v + i, half), out + i);
    // Here the pointers stay at the start of the row, unlike in the pair loops, so the rest has to
    // be addressed with + i.
    ConvertPixelsScalar(y + i, u + i, v + i, count - i, out + i);
}

// The target attribute lets this one function use AVX2 in a build for older processors, so it may
// be reached only after a run-time check, as Fastest and Chosen make. The up to 7 pairs left over
// still get one SSE2 step if there are 4 or more.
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

// Sixteen pixels per step, each with its own chroma. A count of 29 is done as 16 here, 8 in the
// SSE2 form and 5 in the scalar one.
__attribute__((target("avx2"))) void ConvertPixelsAvx2(const uint8_t* y, const uint8_t* u,
                                                       const uint8_t* v, int32_t count,
                                                       uint32_t* out) {
    const __m256i sixteen = _mm256_set1_epi16(16);
    const __m256i half = _mm256_set1_epi16(128);
    int32_t i = 0;
    for (; i + 16 <= count; i += 16)
        StoreEachAvx2(WidenAvx2(Load16(y + i), sixteen), WidenAvx2(Load16(u + i), half),
                      WidenAvx2(Load16(v + i), half), out + i);
    ConvertPixelsSse2(y + i, u + i, v + i, count - i, out + i);
}

// Eight gathered pixels a step.
__attribute__((target("avx2"))) void PickAvx2(const uint32_t* in, const int32_t* columns,
                                              int32_t count, uint32_t* out) {
    int32_t x = 0;
    for (; x + 8 <= count; x += 8) {
        // The gather takes signed 32-bit indices and scales them by 4, the size of a pixel.
        // Nothing checks the columns, so each must lie inside the input row; repeated columns are
        // fine and simply repeat the pixel.
        const __m256i at = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(columns + x));
        _mm256_storeu_si256(reinterpret_cast<__m256i*>(out + x),
                            _mm256_i32gather_epi32(reinterpret_cast<const int*>(in), at, 4));
    }
    for (; x < count; ++x)
        out[x] = in[columns[x]];
}

#endif

// A kernel in each of its forms; the vector ones are null where the build
// has none.
template <class Fn> struct Kernels { Fn scalar, sse2, avx2; };
using Yuy2Fn = void (*)(const uint8_t*, int32_t, uint32_t*);
using PlanesFn = void (*)(const uint8_t*, const uint8_t*, const uint8_t*, int32_t, uint32_t*);
#if defined(CASTREL_X86) && defined(__SSE2__)
// The entries must stay in the order scalar, sse2, avx2 of Kernels. All three have the same type,
// so a swapped pair would compile and could run AVX2 code without its check.
constexpr Kernels<Yuy2Fn> kYuy2Kernels{&ConvertScalar, &ConvertSse2, &ConvertAvx2};
constexpr Kernels<PlanesFn> kI420Kernels{&ConvertI420Scalar, &ConvertI420Sse2, &ConvertI420Avx2};
constexpr Kernels<PlanesFn> kPixelKernels{&ConvertPixelsScalar, &ConvertPixelsSse2,
                                          &ConvertPixelsAvx2};
// Wraps HasAvx2 so that the templates below also compile in builds without the vector code, where
// the other version returns false.
bool Avx2Present() {
    return HasAvx2();
}
#else
constexpr Kernels<Yuy2Fn> kYuy2Kernels{&ConvertScalar, nullptr, nullptr};
constexpr Kernels<PlanesFn> kI420Kernels{&ConvertI420Scalar, nullptr, nullptr};
constexpr Kernels<PlanesFn> kPixelKernels{&ConvertPixelsScalar, nullptr, nullptr};
bool Avx2Present() {
    return false;
}
#endif

// The fastest form this processor has.
template <class Fn> Fn Fastest(const Kernels<Fn>& k) {
    if (k.avx2 && Avx2Present())
        return k.avx2;
    // SSE2 needs no run-time test: its entry is filled only when the build itself already targets
    // SSE2.
    return k.sse2 ? k.sse2 : k.scalar;
}

// The form asked for, or null when this processor or build lacks it.
template <class Fn> Fn Chosen(const Kernels<Fn>& k, Yuy2Kernel kernel) {
    switch (kernel) {
    case Yuy2Kernel::Scalar:
        return k.scalar;
    case Yuy2Kernel::Sse2:
        return k.sse2;
    case Yuy2Kernel::Avx2:
        // Without this test a caller asking for AVX2 on an older processor would stop on an
        // illegal instruction instead of getting false.
        return Avx2Present() ? k.avx2 : nullptr;
    }
    // Reached only by a value that is none of the enumerators; it counts as a missing kernel.
    return nullptr;
}

// The arguments are deduced separately from Fn and passed on by value, so one template serves both
// the YUY2 and the planes signatures. The null test comes before the call, which is why nothing is
// written when the result is false.
template <class Fn, class... Args>
bool RunChosen(const Kernels<Fn>& k, Yuy2Kernel kernel, Args... args) {
    const Fn f = Chosen(k, kernel);
    if (!f)
        return false;
    f(args...);
    return true;
}

} // namespace

void ConvertYuy2Row(const uint8_t* in, int32_t pairs, uint32_t* out) {
    Fastest(kYuy2Kernels)(in, pairs, out);
}

bool ConvertYuy2RowWith(Yuy2Kernel kernel, const uint8_t* in, int32_t pairs, uint32_t* out) {
    return RunChosen(kYuy2Kernels, kernel, in, pairs, out);
}

// There is no SSE2 form because SSE2 has no gather instruction; without AVX2 the plain loop does
// the whole row.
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

// Counts pairs, not pixels: the row gives 2 * pairs pixels and reads 2 * pairs luma bytes but only
// pairs bytes of U and of V.
void ConvertI420Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t pairs,
                    uint32_t* out) {
    Fastest(kI420Kernels)(y, u, v, pairs, out);
}

bool ConvertI420RowWith(Yuy2Kernel kernel, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                        int32_t pairs, uint32_t* out) {
    return RunChosen(kI420Kernels, kernel, y, u, v, pairs, out);
}

// Counts single pixels, so odd counts are allowed, and all three inputs must hold count bytes.
void ConvertPixels(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t count,
                   uint32_t* out) {
    Fastest(kPixelKernels)(y, u, v, count, out);
}

bool ConvertPixelsWith(Yuy2Kernel kernel, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                       int32_t count, uint32_t* out) {
    return RunChosen(kPixelKernels, kernel, y, u, v, count, out);
}

} // namespace castrel
