#pragma once
/**
 * The 40-byte bitmap information header that describes a video format (the
 * data of a video-format frame) and the pixels of a BMP file. Fields are in
 * file order and host (little-endian) layout; the struct has no padding.
 */
#include <cstdint>

#ifndef ORVO_BITMAPINFOHEADER_DEFINED
#define ORVO_BITMAPINFOHEADER_DEFINED
struct BITMAPINFOHEADER {
    uint32_t biSize;
    int32_t biWidth;
    int32_t biHeight;
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression;
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
static_assert(sizeof(BITMAPINFOHEADER) == 40, "BITMAPINFOHEADER is 40 bytes");
#endif
