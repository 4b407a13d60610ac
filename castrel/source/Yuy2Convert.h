#pragma once
// YUY2 or I420 -> 0xFFRRGGBB conversion of runs of pixel pairs with the
// integer BT.601 formulas of platform/media/Bt601.h. The vector kernels give exactly the
// pixels of the scalar one; the fastest the processor has is used.
#include <cstdint>

#include "Image.h"
#include "media/Bt601.h"

namespace castrel {

/** One pixel (0xFFRRGGBB) by the formulas of Bt601.h: what every kernel gives. */
inline uint32_t Bt601Pixel(uint8_t y, uint8_t u, uint8_t v) {
    const platform::media::Bt601Rgb p = platform::media::Bt601ToRgb(y, u, v);
    return kOpaque | (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
}

/** Converts `pairs` YUY2 pixel pairs (Y0 U Y1 V, 4 bytes each) into 2 * pairs pixels. */
void ConvertYuy2Row(const uint8_t* in, int32_t pairs, uint32_t* out);

/** Converts `pairs` pixel pairs of one row of I420 planes: pixels 2i and 2i + 1 take
 *  y[2i] and y[2i + 1] with u[i] and v[i], the pixels their YUY2 packing gives. */
void ConvertI420Row(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t pairs,
                    uint32_t* out);

/** out[i] = the pixel of y[i], u[i] and v[i] for i < count: samples picked per pixel. */
void ConvertPixels(const uint8_t* y, const uint8_t* u, const uint8_t* v, int32_t count,
                   uint32_t* out);

/** out[x] = in[columns[x]] for x < count: the columns a scaled row shows. */
void PickPixels(const uint32_t* in, const int32_t* columns, int32_t count, uint32_t* out);

/** The kernels one by one, for tests and benchmarks. */
enum class Yuy2Kernel { Scalar, Sse2, Avx2 };
/** Converts with that kernel; false (nothing written) when this processor or build lacks it. */
bool ConvertYuy2RowWith(Yuy2Kernel kernel, const uint8_t* in, int32_t pairs, uint32_t* out);
bool ConvertI420RowWith(Yuy2Kernel kernel, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                        int32_t pairs, uint32_t* out);
bool ConvertPixelsWith(Yuy2Kernel kernel, const uint8_t* y, const uint8_t* u, const uint8_t* v,
                       int32_t count, uint32_t* out);

} // namespace castrel
