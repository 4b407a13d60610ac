#pragma once
/**
 * The pixel work of the decoder adapter, as pure functions: packing a planar
 * 4:2:0 picture into YUY2, the ITU-R BT.601 conversion to 24-bit BGR rows in
 * 16.16 fixed point, and the 54-byte BMP header. Any thread.
 */
#include <cstddef>
#include <cstdint>

#include "brenlow/BitmapInfoHeader.h"

namespace brenlow {

/** Four characters "H264" and "YUY2" as a compression value. */
constexpr uint32_t kCompressionH264 = 0x34363248;
constexpr uint32_t kCompressionYuy2 = 0x32595559;
constexpr uint32_t kBmpHeaderBytes = 54;

/** Planes of an 8-bit 4:2:0 picture; each stride is the distance between rows. */
struct PlanarPicture {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    uint32_t width = 0;
    uint32_t height = 0;
    uint32_t lumaStride = 0;
    uint32_t uStride = 0;
    uint32_t vStride = 0;
};

/** A picture side of 1088 is delivered as 1080, one of 608 as 600; others stay. */
constexpr uint32_t DeliveredSide(uint32_t side) {
    return side == 1088 ? 1080 : side == 608 ? 600 : side;
}

/**
 * Writes width x height x 2 bytes of YUY2 to out: rows 2k and 2k + 1 share
 * chroma row k, pixels 2i and 2i + 1 become Y(2i) U(i) Y(2i + 1) V(i).
 * width must be even and both sizes within the picture.
 */
void PackYuy2(const PlanarPicture& picture, uint32_t width, uint32_t height, uint8_t* out);

/**
 * Packs width x height pixels of the picture as PackYuy2 does into a frame of
 * frameWidth x frameHeight (rows of frameWidth x 2 bytes) and writes the
 * pixels of the frame that the picture does not cover black (Y 16, U and V
 * 128), since zero bytes would show green. width and frameWidth must be even,
 * width <= frameWidth and height <= frameHeight.
 */
void PackYuy2Frame(const PlanarPicture& picture, uint32_t width, uint32_t height,
                   uint32_t frameWidth, uint32_t frameHeight, uint8_t* out);

/** Bytes of one 24-bit BMP row: width x 3 padded to a multiple of 4. */
constexpr uint32_t Bgr24RowBytes(uint32_t width) {
    return (width * 24 + 31) / 32 * 4;
}

/** The BT.601 studio-range conversion of one pixel, bytes blue, green, red. */
void YuvToBgr(uint8_t y, uint8_t u, uint8_t v, uint8_t* bgr);

/**
 * Writes width x height pixels as BGR rows, bottom picture row first, each row
 * Bgr24RowBytes(width) long (padding zeroed). Sizes must lie within the picture
 * and dst must hold Bgr24RowBytes(width) x height bytes.
 */
void ConvertToBgr24(const PlanarPicture& picture, uint32_t width, uint32_t height, uint8_t* dst);

/** Writes the 14-byte file header and the 40-byte info header of a 24-bit BMP. */
void WriteBmpHeader(const BITMAPINFOHEADER& format, uint32_t width, uint32_t height, uint8_t* dst);

} // namespace brenlow
