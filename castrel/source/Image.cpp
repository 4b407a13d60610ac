/*
 * Provides the memory behind Image's pixels and the clipped drawing that works on it.
 * AllocatePixels and FreePixels keep no record of a buffer: both choose between heap and mapping
 * by the byte count alone, so their tests must stay the same and the caller must free with the
 * size it asked for. The fill and copy functions cut their rectangle down to dst with Intersect
 * first, then write whole row spans without further bounds checks.
 */
#include "Image.h"

#include <algorithm>
#include <cstring>

#include <sys/mman.h>

namespace castrel {
namespace {

constexpr size_t kLargePage = size_t{2} << 20;

// Large pages are not used under the address sanitizer, which checks only
// what the heap hands out.
#if defined(__SANITIZE_ADDRESS__)
constexpr bool kLargePages = false;
#else
constexpr bool kLargePages = true;
#endif

size_t LargeSpan(size_t bytes) {
    // Rounds up to whole large pages, which works because kLargePage is a power of two: 3 MiB
    // becomes 4 MiB, and 4 MiB stays 4 MiB.
    return (bytes + kLargePage - 1) & ~(kLargePage - 1);
}

} // namespace

void* AllocatePixels(size_t bytes) {
    if (!kLargePages || bytes < kLargePage)
        return ::operator new(bytes);
    // Mapped with a page's room to spare, then trimmed to a page boundary at
    // both ends, so the whole buffer can lie on large pages.
    const size_t span = LargeSpan(bytes);
    void* mapped = mmap(nullptr, span + kLargePage, PROT_READ | PROT_WRITE,
                        MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (mapped == MAP_FAILED)
        throw std::bad_alloc();
    auto* base = static_cast<uint8_t*>(mapped);
    const auto at = reinterpret_cast<uintptr_t>(base);
    // A mapping that starts 0.5 MiB past a boundary is moved up 1.5 MiB, leaving 0.5 MiB to trim
    // at the end. The outer remainder turns a full page into 0 when base is already aligned.
    auto* aligned = base + ((kLargePage - at % kLargePage) % kLargePage);
    if (aligned != base)
        munmap(base, static_cast<size_t>(aligned - base));
    // The head is always shorter than a large page, so this length is never zero, which munmap
    // would reject.
    munmap(aligned + span, kLargePage - static_cast<size_t>(aligned - base));
    madvise(aligned, span, MADV_HUGEPAGE); // advice only: 4 KiB pages serve where it is refused
    return aligned;
}

void FreePixels(void* p, size_t bytes) noexcept {
    if (!p)
        return;
    if (!kLargePages || bytes < kLargePage) {
        ::operator delete(p);
        return;
    }
    // The mapping was trimmed to exactly this span, so the length has to be rounded the same way
    // here.
    munmap(p, LargeSpan(bytes));
}

Rect Intersect(const Rect& a, const Rect& b) {
    Rect r{std::max(a.left, b.left), std::max(a.top, b.top), std::min(a.right, b.right),
           std::min(a.bottom, b.bottom)};
    // Every empty result becomes the zero rectangle, so empty results compare equal and loops over
    // them run zero times.
    return r.Empty() ? Rect{} : r;
}

Rect Union(const Rect& a, const Rect& b) {
    // An empty rectangle must not take part in the minimum and maximum: Rect{} with {10, 10, 20,
    // 20} would otherwise give {0, 0, 20, 20}.
    if (a.Empty())
        return b;
    if (b.Empty())
        return a;
    return {std::min(a.left, b.left), std::min(a.top, b.top), std::max(a.right, b.right),
            std::max(a.bottom, b.bottom)};
}

void FillRect(Image& dst, const Rect& r, uint32_t pixel) {
    const Rect c = Intersect(r, {0, 0, dst.width, dst.height});
    for (int32_t y = c.top; y < c.bottom; ++y)
        std::fill(dst.Row(y) + c.left, dst.Row(y) + c.right, pixel);
}

namespace {
// The part of src placed at (x, y) that lands inside dst and clip, in dst coordinates.
Rect Placed(const Image& dst, const Image& src, int32_t x, int32_t y, const Rect& clip) {
    return Intersect(Intersect({x, y, x + src.width, y + src.height}, clip),
                     {0, 0, dst.width, dst.height});
}
} // namespace

void CopyImage(Image& dst, const Image& src, int32_t x, int32_t y, const Rect& clip) {
    const Rect c = Placed(dst, src, x, y, clip);
    if (c.Empty())
        return;
    // With x = -5 and c.left = 0, the copy starts at source column 5. memcpy requires that the two
    // spans do not overlap.
    for (int32_t row = c.top; row < c.bottom; ++row)
        std::memcpy(dst.Row(row) + c.left, src.Row(row - y) + (c.left - x),
                    static_cast<size_t>(c.Width()) * sizeof(uint32_t));
}

void CopyImageKeyed(Image& dst, const Image& src, int32_t x, int32_t y, const Rect& clip) {
    const Rect c = Placed(dst, src, x, y, clip);
    for (int32_t row = c.top; row < c.bottom; ++row) {
        uint32_t* d = dst.Row(row);
        const uint32_t* s = src.Row(row - y) + (c.left - x);
        for (int32_t col = c.left; col < c.right; ++col, ++s)
            if (*s != kColourKey)
                d[col] = *s;
    }
}

void ScaleImage(const Image& src, Image& out, int32_t w, int32_t h) {
    // Resize clears out before src is read, so the two must be different images. An empty src
    // leaves out at its new size, filled with zeros.
    out.Resize(w, h);
    if (src.Empty() || out.Empty())
        return;
    for (int32_t y = 0; y < h; ++y) {
        // The product is taken in 64 bits so that it cannot overflow. As y < h, the row stays
        // below src.height: 4 rows scaled to 2 take rows 0 and 2.
        const uint32_t* s = src.Row(static_cast<int32_t>(int64_t{y} * src.height / h));
        uint32_t* d = out.Row(y);
        for (int32_t x = 0; x < w; ++x)
            d[x] = s[int64_t{x} * src.width / w];
    }
}

void DrawOutline(Image& dst, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t pixel) {
    // Both corners are inclusive here but Rect excludes right and bottom, hence the + 1 on each
    // far edge.
    FillRect(dst, {l, t, r + 1, t + 1}, pixel);
    FillRect(dst, {l, b, r + 1, b + 1}, pixel);
    FillRect(dst, {l, t, l + 1, b + 1}, pixel);
    FillRect(dst, {r, t, r + 1, b + 1}, pixel);
}

} // namespace castrel
