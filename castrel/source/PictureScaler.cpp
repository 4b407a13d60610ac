#include "PictureScaler.h"

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "media/Bt601.h"

namespace castrel {
namespace {

// BT.601 in 16.16 fixed point, the same pixels as the decoder's snapshots.
inline uint32_t Convert(uint8_t y, uint8_t u, uint8_t v) {
    const platform::media::Bt601Rgb p = platform::media::Bt601ToRgb(y, u, v);
    return (uint32_t{p.r} << 16) | (uint32_t{p.g} << 8) | p.b;
}

Rect ClipSource(Rect source, int32_t w, int32_t h) {
    const Rect whole{0, 0, w, h};
    const Rect c = Intersect(source, whole);
    return c.Empty() ? whole : c;
}

// Source column of every output column (centre sampling).
void ColumnMap(const Rect& src, int32_t outWidth, std::vector<int32_t>& map) {
    map.resize(static_cast<size_t>(outWidth));
    const int64_t sw = src.Width();
    for (int32_t x = 0; x < outWidth; ++x)
        map[x] =
            src.left + static_cast<int32_t>((2 * int64_t{x} + 1) * sw / (2 * int64_t{outWidth}));
}

inline int32_t SourceRow(const Rect& src, int32_t y, int32_t outHeight) {
    return src.top +
           static_cast<int32_t>((2 * int64_t{y} + 1) * src.Height() / (2 * int64_t{outHeight}));
}

} // namespace

PictureKind KindOfFormat(const DISPLAY_VIDEO_FORMAT& f) {
    if (f.biWidth <= 0 || f.biWidth > DISPLAY_MAX_SIDE || f.biHeight == 0 ||
        std::abs(int64_t{f.biHeight}) > DISPLAY_MAX_SIDE)
        return PictureKind::None;
    if (f.biCompression == DISPLAY_FOURCC_YUY2)
        return (f.biWidth % 2 == 0 && f.biHeight > 0) ? PictureKind::Yuy2 : PictureKind::None;
    if (f.biCompression == 0 && f.biBitCount == 24)
        return PictureKind::Rgb24;
    if (f.biCompression == 0 && f.biBitCount == 32)
        return PictureKind::Rgb32;
    return PictureKind::None;
}

uint64_t PictureBytes(const DISPLAY_VIDEO_FORMAT& f) {
    const uint64_t w = static_cast<uint64_t>(f.biWidth);
    const uint64_t h = static_cast<uint64_t>(std::abs(int64_t{f.biHeight}));
    switch (KindOfFormat(f)) {
    case PictureKind::Yuy2:
        return w * h * 2;
    case PictureKind::Rgb24:
        return ((w * 24 + 31) / 32) * 4 * h;
    case PictureKind::Rgb32:
        return w * 4 * h;
    case PictureKind::None:
        return 0;
    }
    return 0;
}

uint32_t Yuy2Pixel(uint8_t y, uint8_t u, uint8_t v) {
    return Convert(y, u, v);
}

void ScalePicture(const uint8_t* picture, const DISPLAY_VIDEO_FORMAT& f, Rect source, Image& out) {
    const PictureKind kind = KindOfFormat(f);
    if (kind == PictureKind::None || out.Empty() || !picture)
        return;
    const int32_t w = f.biWidth;
    const int32_t h = static_cast<int32_t>(std::abs(int64_t{f.biHeight}));
    const Rect src = ClipSource(source, w, h);
    thread_local std::vector<int32_t> columns;
    ColumnMap(src, out.width, columns);

    if (kind == PictureKind::Yuy2) {
        const size_t stride = static_cast<size_t>(w) * 2;
        for (int32_t y = 0; y < out.height; ++y) {
            const uint8_t* row =
                picture + static_cast<size_t>(SourceRow(src, y, out.height)) * stride;
            uint32_t* d = out.Row(y);
            for (int32_t x = 0; x < out.width; ++x) {
                const int32_t sx = columns[x];
                const uint8_t* pair = row + static_cast<size_t>(sx & ~1) * 2; // Y0 U Y1 V
                d[x] = Convert(pair[(sx & 1) * 2], pair[1], pair[3]);
            }
        }
        return;
    }
    const size_t bytes = kind == PictureKind::Rgb24 ? 3 : 4;
    const size_t stride = kind == PictureKind::Rgb24 ? ((static_cast<size_t>(w) * 24 + 31) / 32) * 4
                                                     : static_cast<size_t>(w) * 4;
    const bool bottomUp = f.biHeight > 0;
    for (int32_t y = 0; y < out.height; ++y) {
        const int32_t sy = SourceRow(src, y, out.height);
        const uint8_t* row = picture + static_cast<size_t>(bottomUp ? h - 1 - sy : sy) * stride;
        uint32_t* d = out.Row(y);
        for (int32_t x = 0; x < out.width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(columns[x]) * bytes; // B G R (X)
            d[x] = (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        }
    }
}

} // namespace castrel
