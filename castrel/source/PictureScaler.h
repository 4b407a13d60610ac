#pragma once
// Colour conversion and scaling of one decoded picture into the port's
// window size, in one pass (nearest neighbours: only the rows shown are read;
// of a planar picture only the pixels shown are converted). Pure functions,
// writing into an image or straight into the framebuffer's rectangle of a port.
#include <castrel/Castrel.h>

#include "Image.h"

#include <cstddef>
#include <cstdint>

namespace castrel {

enum class PictureKind { None, Yuy2, I420, Rgb24, Rgb32 };

/** What the format describes, or None when Castrel cannot show it. */
PictureKind KindOfFormat(const DISPLAY_VIDEO_FORMAT& format);
/** Bytes a picture of this format holds (0 for None). */
uint64_t PictureBytes(const DISPLAY_VIDEO_FORMAT& format);

/**
 * Scales the part `source` of the picture (clipped to the picture; empty means all of
 * it) to out.width x out.height (out already sized). `picture` holds PictureBytes(format).
 */
void ScalePicture(const uint8_t* picture, const DISPLAY_VIDEO_FORMAT& format, Rect source,
                  const PixelTarget& out);
inline void ScalePicture(const uint8_t* picture, const DISPLAY_VIDEO_FORMAT& format, Rect source,
                         Image& out) {
    ScalePicture(picture, format, source, TargetOf(out));
}

/**
 * The planes of a 4:2:0 picture: width x height pixels (width even), of which
 * the planes cover shownWidth x shownHeight from the top-left; the rest is black.
 */
struct PlanarView {
    const uint8_t* y = nullptr;
    const uint8_t* u = nullptr;
    const uint8_t* v = nullptr;
    int32_t yStride = 0;
    int32_t uStride = 0;
    int32_t vStride = 0;
    int32_t width = 0;
    int32_t height = 0;
    int32_t shownWidth = 0;
    int32_t shownHeight = 0;
};

/** The planes of a picture of an "I420" format held in one buffer (all of it shown). */
PlanarView PlanarOf(const uint8_t* picture, const DISPLAY_VIDEO_FORMAT& format);
/** Whether the view describes planes that can be read as it says (sizes and strides). */
bool PlanarFits(const PlanarView& picture);

/**
 * Scales the part `source` of a planar picture as ScalePicture does: only the rows
 * and columns shown are read, and the pixels are those that the picture packed as
 * YUY2 would give. Nothing is written when the view does not fit.
 */
void ScalePlanar(const PlanarView& picture, Rect source, const PixelTarget& out);
inline void ScalePlanar(const PlanarView& picture, Rect source, Image& out) {
    ScalePlanar(picture, source, TargetOf(out));
}

/** Copies a picture that is kept for redraws (memcpy's result; bypasses the caches). */
void CopyPictureBytes(uint8_t* dst, const uint8_t* src, size_t bytes);

/** One YUY2 pixel pair member as 0xFFRRGGBB, with the BT.601 studio-range formulas. */
uint32_t Yuy2Pixel(uint8_t y, uint8_t u, uint8_t v);

} // namespace castrel
