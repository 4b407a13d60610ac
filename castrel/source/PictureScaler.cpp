#include "PictureScaler.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "SamplePicker.h"
#include "Yuy2Convert.h"

namespace castrel {
namespace {

Rect ClipSource(Rect source, int32_t w, int32_t h) {
    const Rect whole{0, 0, w, h};
    const Rect c = Intersect(source, whole);
    return c.Empty() ? whole : c;
}

// Centre sampling: output index i of `count` takes source index
// first + floor((2i + 1) * span / (2 * count)). Stepped with a quotient and a
// remainder instead of a division per index; the same integers come out.
class CentreSampler {
public:
    CentreSampler(int32_t first, int32_t span, int32_t count)
        : m_den(2 * int64_t{count}), m_stepQ(2 * int64_t{span} / m_den),
          m_stepR(2 * int64_t{span} % m_den), m_q(first + int64_t{span} / m_den),
          m_r(int64_t{span} % m_den) {}
    int32_t Current() const { return static_cast<int32_t>(m_q); }
    void Next() {
        m_q += m_stepQ;
        m_r += m_stepR;
        if (m_r >= m_den) {
            m_r -= m_den;
            ++m_q;
        }
    }

private:
    int64_t m_den, m_stepQ, m_stepR, m_q, m_r;
};

// Source column of every output column, minus `base`.
void ColumnMap(const Rect& src, int32_t outWidth, int32_t base, std::vector<int32_t>& map) {
    map.resize(static_cast<size_t>(outWidth));
    CentreSampler s(src.left, src.Width(), outWidth);
    for (int32_t x = 0; x < outWidth; ++x, s.Next())
        map[x] = s.Current() - base;
}

// Output rows ahead of the one being written whose lines are fetched for writing.
constexpr int32_t kWriteAhead = 2;

void PrefetchForWrite(uint32_t* p, size_t bytes) {
    auto* at = reinterpret_cast<uint8_t*>(p);
    for (size_t i = 0; i < bytes; i += 64)
        __builtin_prefetch(at + i, 1);
    __builtin_prefetch(at + bytes - 1, 1);
}

// The pixel pairs of a source row that a scaled row reads: from the pair
// boundary at or before the source's left edge to the one after its right edge.
struct RowSpan {
    int32_t first = 0; // even
    int32_t pairs = 0;
    bool direct = false; // shown 1:1 from a pair boundary: converted straight into the output row
    RowSpan(const Rect& src, int32_t width)
        : first(src.left & ~1), pairs((src.right + 1 - first) / 2),
          direct(first == src.left && width == src.Width() && width == 2 * pairs) {}
};

// Each output row is drawn from the source row it shows, by
// rows.Draw(sy, out): the pixels of the output row from source row sy.
// Output rows that show the same source row (scaling up) copy the row above.
// rows.Prefetch(sy) asks for the bytes of source row sy.
template <class Rows> void ScaleRows(Rows& rows, const Rect& src, const PixelTarget& out) {
    const size_t rowBytes = static_cast<size_t>(out.width) * sizeof(uint32_t);
    CentreSampler sampler(src.top, src.Height(), out.height);
    int32_t previous = -1;
    for (int32_t y = 0; y < out.height; ++y) {
        uint32_t* d = out.Row(y);
        const int32_t sy = sampler.Current();
        sampler.Next();
        if (sy == previous) {
            std::memcpy(d, d - out.stride, rowBytes);
            continue;
        }
        previous = sy;
        // Rows are skipped when scaling down, which the hardware prefetcher does
        // not foresee: ask for the next shown row while this one is converted.
        if (y + 1 < out.height && sampler.Current() != sy)
            rows.Prefetch(sampler.Current());
        // The port's rows of the framebuffer were last written a frame period
        // ago and have left this core's caches; stores that miss stall the
        // conversion, so the lines of a row further down are asked for, for
        // writing, while this one is converted.
        if (y + kWriteAhead < out.height)
            PrefetchForWrite(out.Row(y + kWriteAhead), rowBytes);
        rows.Draw(sy, d);
    }
}

void PrefetchBytes(const uint8_t* p, size_t bytes) {
    for (size_t at = 0; at < bytes; at += 64)
        __builtin_prefetch(p + at);
}

// Rows of a YUY2 picture, read where they are. Each shown source row is
// converted once, whole (the pairs that cover the source columns), with the
// vector kernels of Yuy2Convert.h; then the output row picks its columns from it.
struct Yuy2Rows {
    const uint8_t* picture;
    size_t stride;
    RowSpan span;
    int32_t width;
    const int32_t* columns = nullptr;
    uint32_t* converted = nullptr;

    Yuy2Rows(const uint8_t* p, size_t rowStride, const Rect& src, int32_t outWidth)
        : picture(p), stride(rowStride), span(src, outWidth), width(outWidth) {
        thread_local std::vector<int32_t> map;
        thread_local std::vector<uint32_t> row;
        ColumnMap(src, width, span.first, map);
        row.resize(static_cast<size_t>(span.pairs) * 2);
        columns = map.data();
        converted = row.data();
    }
    const uint8_t* Row(int32_t sy) const {
        return picture + static_cast<size_t>(sy) * stride + static_cast<size_t>(span.first) * 2;
    }
    void Draw(int32_t sy, uint32_t* out) const {
        if (span.direct) {
            ConvertYuy2Row(Row(sy), span.pairs, out);
            return;
        }
        ConvertYuy2Row(Row(sy), span.pairs, converted);
        PickPixels(converted, columns, width, out);
    }
    void Prefetch(int32_t sy) const { PrefetchBytes(Row(sy), static_cast<size_t>(span.pairs) * 4); }
};

// Rows of a planar picture, each pixel with the chroma of its pair as its YUY2
// packing has it, so the pixels are those of the decoder's YUY2 pictures. A row
// shown 1:1 is converted straight from the planes; otherwise the samples of the
// shown pixels are picked first and only those pixels are converted.
struct PlanarRows {
    const PlanarView& p;
    RowSpan span;
    int32_t width;
    int32_t shownEven; // the planes' last whole pair ends here; the rest is black
    SamplePicker* picker = nullptr;

    PlanarRows(const PlanarView& view, const Rect& src, int32_t outWidth)
        : p(view), span(src, outWidth), width(outWidth), shownEven(view.shownWidth & ~1) {
        if (span.direct)
            return;
        thread_local std::vector<int32_t> map;
        thread_local SamplePicker plan;
        ColumnMap(src, width, 0, map);
        plan.Plan(map, shownEven);
        picker = &plan;
    }
    void Draw(int32_t sy, uint32_t* out) const {
        const uint32_t black = Bt601Pixel(16, 128, 128);
        if (sy >= p.shownHeight) {
            std::fill(out, out + width, black);
            return;
        }
        const uint8_t* y = p.y + static_cast<size_t>(sy) * p.yStride;
        const uint8_t* u = p.u + static_cast<size_t>(sy / 2) * p.uStride;
        const uint8_t* v = p.v + static_cast<size_t>(sy / 2) * p.vStride;
        if (!span.direct) {
            picker->PickAndConvert(y, u, v, out);
            return;
        }
        const int32_t shownPairs = std::clamp((shownEven - span.first) / 2, 0, span.pairs);
        if (shownPairs > 0)
            ConvertI420Row(y + span.first, u + span.first / 2, v + span.first / 2, shownPairs, out);
        std::fill(out + 2 * shownPairs, out + 2 * span.pairs, black);
    }
    void Prefetch(int32_t sy) const {
        if (sy >= p.shownHeight)
            return;
        const size_t bytes = static_cast<size_t>(span.pairs) * 2;
        PrefetchBytes(p.y + static_cast<size_t>(sy) * p.yStride + span.first, bytes);
        const size_t chromaRow = static_cast<size_t>(sy / 2);
        PrefetchBytes(p.u + chromaRow * p.uStride + span.first / 2, bytes / 2);
        PrefetchBytes(p.v + chromaRow * p.vStride + span.first / 2, bytes / 2);
    }
};

} // namespace

PictureKind KindOfFormat(const DISPLAY_VIDEO_FORMAT& f) {
    if (f.biWidth <= 0 || f.biWidth > DISPLAY_MAX_SIDE || f.biHeight == 0 ||
        std::abs(int64_t{f.biHeight}) > DISPLAY_MAX_SIDE)
        return PictureKind::None;
    if (f.biCompression == DISPLAY_FOURCC_YUY2)
        return (f.biWidth % 2 == 0 && f.biHeight > 0) ? PictureKind::Yuy2 : PictureKind::None;
    if (f.biCompression == DISPLAY_FOURCC_I420)
        return (f.biWidth % 2 == 0 && f.biHeight > 0) ? PictureKind::I420 : PictureKind::None;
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
    case PictureKind::I420:
        return w * h + 2 * (w / 2) * ((h + 1) / 2);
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
    return Bt601Pixel(y, u, v);
}

void ScalePicture(const uint8_t* picture, const DISPLAY_VIDEO_FORMAT& f, Rect source,
                  const PixelTarget& out) {
    const PictureKind kind = KindOfFormat(f);
    if (kind == PictureKind::None || out.Empty() || !picture)
        return;
    const int32_t w = f.biWidth;
    const int32_t h = static_cast<int32_t>(std::abs(int64_t{f.biHeight}));
    const Rect src = ClipSource(source, w, h);
    if (kind == PictureKind::Yuy2) {
        Yuy2Rows rows(picture, static_cast<size_t>(w) * 2, src, out.width);
        ScaleRows(rows, src, out);
        return;
    }
    if (kind == PictureKind::I420) {
        ScalePlanar(PlanarOf(picture, f), source, out);
        return;
    }
    thread_local std::vector<int32_t> columns;
    ColumnMap(src, out.width, 0, columns);
    const size_t bytes = kind == PictureKind::Rgb24 ? 3 : 4;
    const size_t stride = kind == PictureKind::Rgb24 ? ((static_cast<size_t>(w) * 24 + 31) / 32) * 4
                                                     : static_cast<size_t>(w) * 4;
    const bool bottomUp = f.biHeight > 0;
    CentreSampler rows(src.top, src.Height(), out.height);
    for (int32_t y = 0; y < out.height; ++y, rows.Next()) {
        const int32_t sy = rows.Current();
        const uint8_t* row = picture + static_cast<size_t>(bottomUp ? h - 1 - sy : sy) * stride;
        uint32_t* d = out.Row(y);
        for (int32_t x = 0; x < out.width; ++x) {
            const uint8_t* p = row + static_cast<size_t>(columns[x]) * bytes; // B G R (X)
            d[x] = kOpaque | (uint32_t{p[2]} << 16) | (uint32_t{p[1]} << 8) | p[0];
        }
    }
}

PlanarView PlanarOf(const uint8_t* picture, const DISPLAY_VIDEO_FORMAT& f) {
    const int32_t w = f.biWidth;
    const int32_t h = static_cast<int32_t>(std::abs(int64_t{f.biHeight}));
    const size_t luma = static_cast<size_t>(w) * static_cast<size_t>(h);
    const size_t chroma = static_cast<size_t>(w / 2) * static_cast<size_t>((h + 1) / 2);
    return PlanarView{picture, picture + luma, picture + luma + chroma, w, w / 2, w / 2, w, h, w,
                      h};
}

bool PlanarFits(const PlanarView& p) {
    return p.y && p.u && p.v && p.width > 0 && p.height > 0 && p.width % 2 == 0 &&
           p.shownWidth >= 0 && p.shownHeight >= 0 && p.shownWidth <= p.width &&
           p.shownHeight <= p.height && p.yStride >= p.shownWidth &&
           p.uStride >= (p.shownWidth + 1) / 2 && p.vStride >= (p.shownWidth + 1) / 2;
}

void ScalePlanar(const PlanarView& picture, Rect source, const PixelTarget& out) {
    if (out.Empty() || !PlanarFits(picture))
        return;
    const Rect src = ClipSource(source, picture.width, picture.height);
    PlanarRows rows(picture, src, out.width);
    ScaleRows(rows, src, out);
}

void CopyPictureBytes(uint8_t* dst, const uint8_t* src, size_t bytes) {
#if defined(__SSE2__)
    // Streaming stores: the copy goes to memory without first reading the
    // destination into the cache and without pushing out what the decoders and
    // the framebuffer keep there; it is read again only for a redraw.
    const size_t head =
        std::min(bytes, static_cast<size_t>((16 - (reinterpret_cast<uintptr_t>(dst) & 15)) & 15));
    std::memcpy(dst, src, head);
    size_t i = head;
    for (; i + 64 <= bytes; i += 64) {
        const auto* s = reinterpret_cast<const __m128i*>(src + i);
        auto* d = reinterpret_cast<__m128i*>(dst + i);
        const __m128i a = _mm_loadu_si128(s), b = _mm_loadu_si128(s + 1);
        const __m128i c = _mm_loadu_si128(s + 2), e = _mm_loadu_si128(s + 3);
        _mm_stream_si128(d, a);
        _mm_stream_si128(d + 1, b);
        _mm_stream_si128(d + 2, c);
        _mm_stream_si128(d + 3, e);
    }
    _mm_sfence(); // the streamed bytes are visible before the caller publishes them
    std::memcpy(dst + i, src + i, bytes - i);
#else
    std::memcpy(dst, src, bytes);
#endif
}

} // namespace castrel
