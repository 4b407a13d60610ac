// The planar input: a port fed the decoder's I420 planes shows exactly the
// pixels of a port fed the same picture packed as YUY2, at every port size,
// on redraws from the kept picture too, and holds the caller's reference to
// the planes only while it shows them.
#include "MemorySurface.h"

#include <LayoutManager.h>

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

using castrel::DisplayManager;
using castrel::test::MemorySurface;
using castrel::test::Yuy2Format;

namespace {

constexpr int32_t kPlanarWindowWidth = 640;
constexpr int32_t kPlanarWindowHeight = 360;
constexpr uint16_t kPlanarPorts = 16;

// Random planes with padded rows, as a decoder hands them out; the frame is
// width x height, of which the planes cover shownWidth x shownHeight.
struct PlanarFrame {
    int32_t width, height, shownWidth, shownHeight;
    int32_t yStride, cStride;
    std::vector<uint8_t> y, u, v;

    PlanarFrame(int32_t w, int32_t h, int32_t sw, int32_t sh, uint32_t seed)
        : width(w), height(h), shownWidth(sw), shownHeight(sh), yStride(sw + 32),
          cStride(sw / 2 + 16), y(size_t(yStride) * sh), u(size_t(cStride) * ((sh + 1) / 2)),
          v(u.size()) {
        std::mt19937 random(seed);
        for (auto* plane : {&y, &u, &v})
            for (uint8_t& b : *plane)
                b = static_cast<uint8_t>(random());
    }

    // The same picture as YUY2 bytes, written the plain way: pixels 2i and
    // 2i + 1 of row r take Y(2i) U(i) Y(2i + 1) V(i) of chroma row r / 2;
    // what the planes do not cover is black (Y 16, U and V 128).
    std::vector<uint8_t> Yuy2() const {
        std::vector<uint8_t> out(size_t(width) * height * 2);
        for (int32_t r = 0; r < height; ++r)
            for (int32_t i = 0; i < width / 2; ++i) {
                uint8_t* p = &out[(size_t(r) * width + 2 * i) * 2];
                const bool shown = r < shownHeight && 2 * i + 1 < shownWidth;
                const size_t c = size_t(r / 2) * cStride + i;
                p[0] = shown ? y[size_t(r) * yStride + 2 * i] : 16;
                p[1] = shown ? u[c] : 128;
                p[2] = shown ? y[size_t(r) * yStride + 2 * i + 1] : 16;
                p[3] = shown ? v[c] : 128;
            }
        return out;
    }

    // The shown part in one buffer of unpadded planes (a contiguous I420 picture).
    std::vector<uint8_t> Contiguous() const {
        std::vector<uint8_t> out;
        for (int32_t r = 0; r < height; ++r)
            out.insert(out.end(), y.begin() + size_t(r) * yStride,
                       y.begin() + size_t(r) * yStride + width);
        for (const auto* plane : {&u, &v})
            for (int32_t r = 0; r < height / 2; ++r)
                out.insert(out.end(), plane->begin() + size_t(r) * cStride,
                           plane->begin() + size_t(r) * cStride + width / 2);
        return out;
    }
};

DISPLAY_VIDEO_FORMAT PlanarFormat(int32_t w, int32_t h) {
    DISPLAY_VIDEO_FORMAT f = Yuy2Format(w, h);
    f.biCompression = DISPLAY_FOURCC_I420;
    f.biBitCount = 12;
    f.biSizeImage = static_cast<uint32_t>(w * h * 3 / 2);
    return f;
}

// Counts the references a port takes and gives back.
struct PlaneReferences {
    int held = 0;
    int taken = 0;
    static void* Retain(void* owner) {
        auto* self = static_cast<PlaneReferences*>(owner);
        ++self->held;
        ++self->taken;
        return self;
    }
    static void Release(void* token) { --static_cast<PlaneReferences*>(token)->held; }
};

DISPLAY_PLANAR_PICTURE PlanesOf(const PlanarFrame& f, PlaneReferences* references) {
    DISPLAY_PLANAR_PICTURE p{};
    p.width = f.width;
    p.height = f.height;
    p.shownWidth = f.shownWidth;
    p.shownHeight = f.shownHeight;
    p.y = f.y.data();
    p.u = f.u.data();
    p.v = f.v.data();
    p.yStride = f.yStride;
    p.uStride = p.vStride = f.cStride;
    if (references) {
        p.retain = &PlaneReferences::Retain;
        p.release = &PlaneReferences::Release;
        p.owner = references;
    }
    return p;
}

// One display on its own window and layout, the stream (7, 0, 1) on window 0
// and the stream (7, 1, 1) on the page's last window.
struct PlanarDisplay {
    fennick::LayoutManager layout;
    DisplayManager display;
    MemorySurface surface{display, kPlanarWindowWidth, kPlanarWindowHeight};

    void Open(uint32_t split, uint16_t lastWindow, const DISPLAY_VIDEO_FORMAT& format) {
        ASSERT_TRUE(layout.Init(kPlanarPorts));
        layout.SetDisplayArea(0, 0, kPlanarWindowWidth, kPlanarWindowHeight);
        layout.SetSplitMode(split, true, 0);
        ASSERT_EQ(display.Init(surface.Window(), kPlanarPorts + 4), 1);
        ASSERT_EQ(layout.BindPortVideoStream(0, 7, 0, 1), 0);
        if (lastWindow != 0) {
            ASSERT_EQ(layout.BindPortVideoStream(lastWindow, 7, 1, 1), 0);
        }
        Apply();
        for (uint16_t channel : {0, 1}) {
            display.Start(7, channel, 1);
            display.SetVideoInfo(7, channel, 1, format);
        }
    }
    void Apply() {
        _display_port ports[kPlanarPorts + 4];
        display.SetDisplayPort(ports, layout.GetLayoutInfo(ports, kPlanarPorts + 4));
    }
    // Moves to the other split and redraws everything from the kept pictures.
    void Relayout(uint32_t split) {
        layout.SetSplitMode(split, true, 0);
        Apply();
        display.Refresh();
    }
};

// The first pixel where two windows differ, or "" when none does.
std::string FirstDifference(const MemorySurface& a, const MemorySurface& b) {
    for (int32_t y = 0; y < kPlanarWindowHeight; ++y)
        for (int32_t x = 0; x < kPlanarWindowWidth; ++x)
            if (a.At(x, y) != b.At(x, y))
                return "(" + std::to_string(x) + ", " + std::to_string(y) +
                       "): " + std::to_string(a.At(x, y)) + " against " +
                       std::to_string(b.At(x, y));
    return "";
}

struct PlanarCase {
    const char* name;
    int32_t width, height, shownWidth, shownHeight;
};

// CIF, D1, a 1080p picture, and a decoder's 1088-row picture of which 1080
// rows are shown: the bottom rows are black in both paths. A D1 picture whose
// planes cover an odd number of columns: the last pair that is not whole is black.
constexpr PlanarCase kPlanarCases[] = {
    {"CIF", 352, 288, 352, 288},
    {"D1", 704, 576, 704, 576},
    {"D1 showing 699 columns and 571 rows", 704, 576, 699, 571},
    {"1080p", 1920, 1080, 1920, 1080},
    {"1088 rows showing 1080", 1920, 1088, 1920, 1080},
};

// 1 x 1, 2 x 2 and 4 x 4 windows, with the page's last window.
struct PlanarSplit {
    uint32_t mode;
    uint16_t lastWindow;
    uint32_t other; // the split of the relayout
};
constexpr PlanarSplit kPlanarSplits[] = {
    {0x10000, 0, 0x20000}, {0x20000, 3, 0x100002}, {0x100002, 15, 0x10000}};

} // namespace

TEST(PlanarPath, PlanesShowTheYuy2PicturesPixelsAtEveryPortSize) {
    for (const PlanarCase& c : kPlanarCases) {
        const PlanarFrame frame(c.width, c.height, c.shownWidth, c.shownHeight, 38);
        const std::vector<uint8_t> yuy2 = frame.Yuy2();
        for (const PlanarSplit& split : kPlanarSplits) {
            for (const bool referenced : {true, false}) {
                SCOPED_TRACE(std::string(c.name) + ", split " + std::to_string(split.mode) +
                             (referenced ? ", planes referenced" : ", planes copied"));
                PlanarDisplay packed, planar;
                packed.Open(split.mode, split.lastWindow, Yuy2Format(c.width, c.height));
                planar.Open(split.mode, split.lastWindow, PlanarFormat(c.width, c.height));
                PlaneReferences references;
                const DISPLAY_PLANAR_PICTURE planes =
                    PlanesOf(frame, referenced ? &references : nullptr);
                for (uint16_t channel : {0, 1}) {
                    packed.display.VideoOut(7, channel, 1, yuy2.data(),
                                            static_cast<int32_t>(yuy2.size()));
                    planar.display.VideoOutPlanar(7, channel, 1, &planes);
                }
                packed.display.Refresh();
                planar.display.Refresh();
                EXPECT_EQ(FirstDifference(packed.surface, planar.surface), "");
                // Scaled again from the kept picture: the reference, or the copy.
                packed.Relayout(split.other);
                planar.Relayout(split.other);
                EXPECT_EQ(FirstDifference(packed.surface, planar.surface), "");
                const int ports = split.lastWindow != 0 ? 2 : 1;
                EXPECT_EQ(references.held, referenced ? ports : 0);
            }
        }
    }
}

TEST(PlanarPath, OnePlanarBufferShowsAsThePlanesDo) {
    // The I420 format through DISPLAY_VideoOut: the planes one after the other.
    const PlanarFrame frame(352, 288, 352, 288, 7);
    const std::vector<uint8_t> contiguous = frame.Contiguous();
    PlanarDisplay buffer, planes;
    buffer.Open(0x20000, 3, PlanarFormat(352, 288));
    planes.Open(0x20000, 3, PlanarFormat(352, 288));
    const DISPLAY_PLANAR_PICTURE picture = PlanesOf(frame, nullptr);
    buffer.display.VideoOut(7, 0, 1, contiguous.data(), static_cast<int32_t>(contiguous.size()));
    planes.display.VideoOutPlanar(7, 0, 1, &picture);
    buffer.display.Refresh();
    planes.display.Refresh();
    EXPECT_EQ(FirstDifference(buffer.surface, planes.surface), "");
    // One byte short of the three planes: dropped, never read past the buffer.
    buffer.surface.Clear();
    buffer.display.VideoOut(7, 0, 1, contiguous.data(),
                            static_cast<int32_t>(contiguous.size()) - 1);
    EXPECT_EQ(buffer.surface.At(100, 100), MemorySurface::kUnpresented);
}

TEST(PlanarPath, ReferencesAreHeldWhileShownAndPicturesThatDoNotFitAreDropped) {
    const PlanarFrame frame(352, 288, 352, 288, 9);
    PlanarDisplay d;
    d.Open(0x20000, 3, PlanarFormat(352, 288));
    PlaneReferences references;
    const DISPLAY_PLANAR_PICTURE good = PlanesOf(frame, &references);
    // Each new picture gives the previous one's reference back.
    for (int i = 0; i < 3; ++i)
        d.display.VideoOutPlanar(7, 0, 1, &good);
    EXPECT_EQ(references.taken, 3);
    EXPECT_EQ(references.held, 1);

    struct Bad {
        const char* what;
        void (*spoil)(DISPLAY_PLANAR_PICTURE&);
    };
    const Bad bad[] = {
        {"another width than the format's", [](DISPLAY_PLANAR_PICTURE& p) { p.width = 704; }},
        {"another height", [](DISPLAY_PLANAR_PICTURE& p) { p.height = 280; }},
        {"shows more than the picture", [](DISPLAY_PLANAR_PICTURE& p) { p.shownHeight = 289; }},
        {"luma rows shorter than shown", [](DISPLAY_PLANAR_PICTURE& p) { p.yStride = 351; }},
        {"chroma rows shorter than shown", [](DISPLAY_PLANAR_PICTURE& p) { p.vStride = 175; }},
        {"no U plane", [](DISPLAY_PLANAR_PICTURE& p) { p.u = nullptr; }},
    };
    for (const Bad& b : bad) {
        SCOPED_TRACE(b.what);
        DISPLAY_PLANAR_PICTURE p = good;
        b.spoil(p);
        d.surface.Clear();
        d.display.VideoOutPlanar(7, 0, 1, &p);
        EXPECT_EQ(d.surface.At(100, 100), MemorySurface::kUnpresented);
        EXPECT_EQ(references.taken, 3);
    }
    // A planar picture on a YUY2 port is not its format either.
    d.display.Stop(7, 1, 1);
    d.display.Start(7, 1, 1);
    ASSERT_EQ(d.display.SetVideoInfo(7, 1, 1, Yuy2Format(352, 288)), 1);
    d.surface.Clear();
    d.display.VideoOutPlanar(7, 1, 1, &good);
    EXPECT_EQ(d.surface.At(500, 300), MemorySurface::kUnpresented);
    EXPECT_EQ(references.taken, 3);
    // Stopping the port gives the reference back.
    d.display.Stop(7, 0, 1);
    EXPECT_EQ(references.held, 0);
}
