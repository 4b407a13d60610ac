#pragma once
// Packing of planar 4:2:0 rows into YUY2, shared by the decoder's YUY2
// pictures and the display's planar input so that both give the same bytes.
// Header only: the display library uses it without linking the media layer.
#include <bit>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform::media {

static_assert(std::endian::native == std::endian::little, "YUY2 words are stored little-endian");

/** One row: pixels 2i and 2i + 1 become Y(2i) U(i) Y(2i + 1) V(i), one 32-bit
 *  word per pixel pair stored little-endian. */
inline void PackYuy2RowScalar(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t pairs,
                              uint8_t* dst) {
    for (uint32_t i = 0; i < pairs; ++i) {
        const uint32_t word = static_cast<uint32_t>(y[2 * i]) | static_cast<uint32_t>(u[i]) << 8 |
                              static_cast<uint32_t>(y[2 * i + 1]) << 16 |
                              static_cast<uint32_t>(v[i]) << 24;
        std::memcpy(dst + 4 * i, &word, sizeof(word));
    }
}

/**
 * The same row, 16 pixels a step where SSE2 exists: U and V interleave into
 * U0 V0 U1 V1 ..., then the luma bytes interleave with those pairs into
 * Y0 U0 Y1 V0 Y2 U1 ... Only whole groups within the row are read; the
 * scalar loop does the rest.
 */
inline void PackYuy2Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, uint32_t pairs,
                        uint8_t* dst) {
    uint32_t i = 0; // pixel pairs done
#if defined(__SSE2__)
    for (; i + 8 <= pairs; i += 8) {
        const __m128i luma = _mm_loadu_si128(reinterpret_cast<const __m128i*>(y + 2 * i));
        const __m128i cb = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(u + i));
        const __m128i cr = _mm_loadl_epi64(reinterpret_cast<const __m128i*>(v + i));
        const __m128i chroma = _mm_unpacklo_epi8(cb, cr);
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i), _mm_unpacklo_epi8(luma, chroma));
        _mm_storeu_si128(reinterpret_cast<__m128i*>(dst + 4 * i + 16),
                         _mm_unpackhi_epi8(luma, chroma));
    }
#endif
    PackYuy2RowScalar(y + 2 * i, u + i, v + i, pairs - i, dst + 4 * i);
}

/** Writes `pairs` black YUY2 pairs (Y 16, U and V 128): zero bytes would show green. */
inline void FillYuy2Black(uint8_t* dst, size_t pairs) {
    for (size_t i = 0; i < pairs; ++i, dst += 4) {
        dst[0] = 16;
        dst[1] = 128;
        dst[2] = 16;
        dst[3] = 128;
    }
}

} // namespace platform::media
