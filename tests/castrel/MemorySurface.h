#pragma once
// An in-memory video window for Castrel's tests: registers a presenter that
// copies every presented rectangle into its own pixels, which tests read back.
#include <DisplayManager.h>

#include <cstdint>
#include <vector>

namespace castrel::test {

class MemorySurface {
public:
    MemorySurface(DisplayManager& display, int32_t width, int32_t height)
        : m_width(width), m_height(height),
          m_pixels(static_cast<size_t>(width) * height, kUnpresented) {
        m_window = display.RegisterWindow(&MemorySurface::Present, this, width, height);
    }

    static constexpr uint32_t kUnpresented = 0; // top byte clear: never a framebuffer pixel

    DISPLAY_WINDOW Window() const { return m_window; }
    uint32_t At(int32_t x, int32_t y) const {
        return m_pixels[static_cast<size_t>(y) * m_width + x];
    }
    int Presents() const { return m_presents; }
    const DISPLAY_RECT& LastChanged() const { return m_last; }
    void Clear() { std::fill(m_pixels.begin(), m_pixels.end(), kUnpresented); }

    /** Bounding box of the pixels equal to `pixel` inside r; empty rect when none. */
    DISPLAY_RECT BoxOf(uint32_t pixel, DISPLAY_RECT r) const {
        DISPLAY_RECT box{r.right, r.bottom, r.left, r.top};
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                if (At(x, y) == pixel) {
                    box.left = std::min(box.left, x);
                    box.top = std::min(box.top, y);
                    box.right = std::max(box.right, x + 1);
                    box.bottom = std::max(box.bottom, y + 1);
                }
        return box;
    }

private:
    static void Present(void* context, const uint32_t* pixels, int32_t stride, int32_t width,
                        int32_t height, DISPLAY_RECT changed) {
        auto* self = static_cast<MemorySurface*>(context);
        ++self->m_presents;
        self->m_last = changed;
        for (int32_t y = changed.top; y < changed.bottom && y < self->m_height && y < height; ++y)
            for (int32_t x = changed.left; x < changed.right && x < self->m_width && x < width; ++x)
                self->m_pixels[static_cast<size_t>(y) * self->m_width + x] =
                    pixels[static_cast<size_t>(y) * stride + x];
    }

    int32_t m_width;
    int32_t m_height;
    std::vector<uint32_t> m_pixels;
    DISPLAY_WINDOW m_window = 0;
    int m_presents = 0;
    DISPLAY_RECT m_last{};
};

/** A YUY2 picture: columns below `split` have luma `left`, the others `right`; U = V = 128. */
inline std::vector<uint8_t> Yuy2Picture(int32_t w, int32_t h, uint8_t left, uint8_t right,
                                        int32_t split) {
    std::vector<uint8_t> p(static_cast<size_t>(w) * h * 2);
    for (int32_t y = 0; y < h; ++y)
        for (int32_t x = 0; x < w; ++x) {
            uint8_t* px = &p[(static_cast<size_t>(y) * w + x) * 2];
            px[0] = x < split ? left : right;
            px[1] = 128;
        }
    return p;
}

inline DISPLAY_VIDEO_FORMAT Yuy2Format(int32_t w, int32_t h) {
    DISPLAY_VIDEO_FORMAT f{};
    f.biSize = 40;
    f.biWidth = w;
    f.biHeight = h;
    f.biPlanes = 1;
    f.biBitCount = 16;
    f.biCompression = DISPLAY_FOURCC_YUY2;
    f.biSizeImage = static_cast<uint32_t>(w * h * 2);
    return f;
}

constexpr uint32_t kWhite = 0xFFFEFEFE; // luma 235 through the BT.601 studio-range formulas
constexpr uint32_t kBlack = 0xFF000000; // luma 16 (the top byte: opaque)

} // namespace castrel::test
