#pragma once
// A 32-bit image (0xFFRRGGBB, opaque as Qt's RGB32 wants it; top row first,
// rows packed): the framebuffer and the on-screen-text surfaces.
#include <cstddef>
#include <cstdint>
#include <new>
#include <vector>

namespace castrel {

/**
 * Allocates large pixel buffers (the framebuffer) on 2 MiB pages where the
 * system allows it: a port's rectangle is a few hundred rows, each on pages of
 * its own with 4 KiB pages, and every row written then costs a page-table walk.
 * Smaller buffers come from the ordinary heap.
 */
void* AllocatePixels(size_t bytes);
void FreePixels(void* p, size_t bytes) noexcept;

template <class T> struct PixelAllocator {
    using value_type = T;
    PixelAllocator() = default;
    template <class U> PixelAllocator(const PixelAllocator<U>&) {}
    T* allocate(size_t n) { return static_cast<T*>(AllocatePixels(n * sizeof(T))); }
    void deallocate(T* p, size_t n) noexcept { FreePixels(p, n * sizeof(T)); }
    template <class U> bool operator==(const PixelAllocator<U>&) const { return true; }
};

struct Image {
    int32_t width = 0;
    int32_t height = 0;
    std::vector<uint32_t, PixelAllocator<uint32_t>> pixels;

    void Resize(int32_t w, int32_t h) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        pixels.assign(static_cast<size_t>(width) * static_cast<size_t>(height), 0);
    }
    /** Sets the size; the pixels are left as they are when the size does not change. */
    void Reshape(int32_t w, int32_t h) {
        width = w > 0 ? w : 0;
        height = h > 0 ? h : 0;
        pixels.resize(static_cast<size_t>(width) * static_cast<size_t>(height));
    }
    bool Empty() const { return width == 0 || height == 0; }
    uint32_t* Row(int32_t y) { return pixels.data() + static_cast<size_t>(y) * width; }
    const uint32_t* Row(int32_t y) const { return pixels.data() + static_cast<size_t>(y) * width; }
};

/** Pixels to write a picture into: a whole image, or a rectangle of one (the
 *  framebuffer's part that a port shows), `stride` pixels per row. */
struct PixelTarget {
    uint32_t* pixels = nullptr;
    int32_t stride = 0;
    int32_t width = 0;
    int32_t height = 0;
    bool Empty() const { return width <= 0 || height <= 0; }
    uint32_t* Row(int32_t y) const { return pixels + static_cast<size_t>(y) * stride; }
};

inline PixelTarget TargetOf(Image& image) {
    return {image.pixels.data(), image.width, image.width, image.height};
}

/** Rectangle, right and bottom exclusive. */
struct Rect {
    int32_t left = 0;
    int32_t top = 0;
    int32_t right = 0;
    int32_t bottom = 0;

    int32_t Width() const { return right - left; }
    int32_t Height() const { return bottom - top; }
    bool Empty() const { return right <= left || bottom <= top; }
    bool operator==(const Rect&) const = default;
};

Rect Intersect(const Rect& a, const Rect& b);
Rect Union(const Rect& a, const Rect& b);

/** The top byte of every framebuffer pixel: opaque. */
constexpr uint32_t kOpaque = 0xFF000000u;
/** Windows COLORREF (0x00BBGGRR) to a framebuffer pixel (0xFFRRGGBB). */
constexpr uint32_t PixelOfColorRef(uint32_t c) {
    return kOpaque | ((c & 0xFF) << 16) | (c & 0xFF00) | ((c >> 16) & 0xFF);
}
constexpr uint32_t kBackgroundPixel = PixelOfColorRef(0x44413C);
constexpr uint32_t kFramePixel = PixelOfColorRef(0xB4B4B4);
constexpr uint32_t kHighlightPixel = PixelOfColorRef(0x006EDC);
constexpr uint32_t kHaloPixel = 0xFFFFFFFFu;
constexpr uint32_t kColourKey = 0; // text surfaces: black lets the picture show through

/** Fills r (clipped to the image). */
void FillRect(Image& dst, const Rect& r, uint32_t pixel);
/** Copies src with its top-left at (x, y), clipped to dst and to `clip`. */
void CopyImage(Image& dst, const Image& src, int32_t x, int32_t y, const Rect& clip);
/** The same, but pixels equal to kColourKey are skipped. */
void CopyImageKeyed(Image& dst, const Image& src, int32_t x, int32_t y, const Rect& clip);
/** Scales src (all of it) to w x h with nearest neighbours, for the text overlay. */
void ScaleImage(const Image& src, Image& out, int32_t w, int32_t h);
/** One-pixel outline of the rectangle (l, t) .. (r, b), both corners inclusive, clipped. */
void DrawOutline(Image& dst, int32_t l, int32_t t, int32_t r, int32_t b, uint32_t pixel);

} // namespace castrel
