#include "MemorySurface.h"

#include <Image.h>
#include <LayoutManager.h>

#include <gtest/gtest.h>

#include <atomic>
#include <thread>
#include <utility>
#include <vector>

using castrel::DisplayManager;
using castrel::test::kBlack;
using castrel::test::kWhite;
using castrel::test::MemorySurface;
using castrel::test::Yuy2Format;
using castrel::test::Yuy2Picture;

namespace {

constexpr uint32_t kBackground = castrel::kBackgroundPixel;
constexpr uint32_t kFrame = castrel::kFramePixel;
constexpr uint32_t kHighlight = castrel::kHighlightPixel;

// 800 x 600 window, 4 grid ports + 4 picture-in-picture ports, 2 x 2 split.
class DisplayFixture : public testing::Test {
protected:
    static constexpr uint16_t kPorts = 4;

    void SetUp() override {
        ASSERT_TRUE(m_layout.Init(kPorts));
        m_layout.SetDisplayArea(0, 0, 800, 600);
        m_layout.SetSplitMode(0x20000, true, 0);
        ASSERT_EQ(m_display.Init(m_surface.Window(), kPorts + 4), 1);
        Apply();
    }

    void Apply() {
        _display_port ports[kPorts + 4];
        const int32_t n = m_layout.GetLayoutInfo(ports, kPorts + 4);
        m_display.SetDisplayPort(ports, n);
    }

    // Binds stream (7, channel, 1) to `port`, starts it and gives it a YUY2 format.
    void Open(uint16_t port, uint16_t channel, int32_t w = 352, int32_t h = 288) {
        ASSERT_EQ(m_layout.BindPortVideoStream(port, 7, channel, 1), 0);
        Apply();
        m_display.Start(7, channel, 1);
        ASSERT_EQ(m_display.SetVideoInfo(7, channel, 1, Yuy2Format(w, h)), 1);
    }

    void Show(uint16_t channel, const std::vector<uint8_t>& picture) {
        m_display.VideoOut(7, channel, 1, picture.data(), static_cast<int32_t>(picture.size()));
    }

    fennick::LayoutManager m_layout;
    DisplayManager m_display;
    MemorySurface m_surface{m_display, 800, 600};
};

} // namespace

TEST_F(DisplayFixture, RefreshWithoutStreamsDrawsBackgroundFramesAndHighlight) {
    m_display.HighLightWindow(3);
    m_display.Refresh();
    EXPECT_EQ(m_surface.At(200, 150), kBackground);
    // Frames lie one pixel outside each window: window 0 is (1, 1, 398, 298).
    EXPECT_EQ(m_surface.At(0, 0), kFrame);
    EXPECT_EQ(m_surface.At(399, 299), kFrame);
    EXPECT_EQ(m_surface.At(0, 150), kFrame);
    EXPECT_EQ(m_surface.At(1, 1), kBackground);
    EXPECT_EQ(m_surface.At(398, 298), kBackground);
    // Window 3 (401, 301, 398, 298) is highlighted.
    EXPECT_EQ(m_surface.At(400, 300), kHighlight);
    EXPECT_EQ(m_surface.At(799, 599), kHighlight);
    EXPECT_EQ(m_surface.At(600, 599), kHighlight);
    EXPECT_EQ(m_surface.At(400, 0), kFrame); // window 1's frame stays grey
    // Another port (or none) takes the highlight away.
    m_display.HighLightWindow(-1);
    EXPECT_EQ(m_surface.At(799, 599), kFrame);
    m_display.HighLightWindow(99);
    EXPECT_EQ(m_surface.At(799, 599), kFrame);
}

namespace {
// What a paint handler was given: every pixel, read while the call lasts.
struct PaintedFrame {
    int calls = 0;
    int32_t width = 0, height = 0;
    std::vector<uint32_t> pixels;
    static void Paint(void* ctx, const uint32_t* px, int32_t stride, int32_t w, int32_t h) {
        auto* self = static_cast<PaintedFrame*>(ctx);
        ++self->calls;
        self->width = w;
        self->height = h;
        self->pixels.clear();
        for (int32_t y = 0; y < h; ++y)
            self->pixels.insert(self->pixels.end(), px + size_t(y) * stride,
                                px + size_t(y) * stride + w);
    }
};
} // namespace

TEST_F(DisplayFixture, PaintWindowHandsOutTheFramebufferOfTheDrawnWindowOnly) {
    Open(0, 0);
    m_display.Refresh();
    Show(0, Yuy2Picture(352, 288, 235, 16, 176));
    PaintedFrame painted;
    ASSERT_EQ(m_display.PaintWindow(m_surface.Window(), &PaintedFrame::Paint, &painted), 1);
    ASSERT_EQ(painted.calls, 1);
    ASSERT_EQ(painted.width, 800);
    ASSERT_EQ(painted.height, 600);
    // The same words the presenter was given, every one opaque.
    for (int32_t y = 0; y < 600; y += 7)
        for (int32_t x = 0; x < 800; x += 5) {
            ASSERT_EQ(painted.pixels[size_t(y) * 800 + x], m_surface.At(x, y)) << x << "," << y;
            ASSERT_EQ(painted.pixels[size_t(y) * 800 + x] >> 24, 0xFFu) << x << "," << y;
        }
    EXPECT_EQ(painted.pixels[17 * 800 + 1], kWhite);
    // Another registered window, no handler, an unknown handle, and after Quit: nothing.
    MemorySurface other(m_display, 64, 48);
    EXPECT_EQ(m_display.PaintWindow(other.Window(), &PaintedFrame::Paint, &painted), 0);
    EXPECT_EQ(m_display.PaintWindow(m_surface.Window(), nullptr, &painted), 0);
    EXPECT_EQ(m_display.PaintWindow(12345, &PaintedFrame::Paint, &painted), 0);
    m_display.Quit();
    EXPECT_EQ(m_display.PaintWindow(m_surface.Window(), &PaintedFrame::Paint, &painted), 0);
    EXPECT_EQ(painted.calls, 1);
}

TEST_F(DisplayFixture, TwoByTwoCompositionAtPortCorners) {
    Open(0, 0);
    Open(3, 1);
    m_display.Refresh();
    // Window 0: left half of its picture white, right half black; the picture
    // fills (1, 17) .. (398, 298), below the 16-row strip.
    Show(0, Yuy2Picture(352, 288, 235, 16, 176));
    EXPECT_EQ(m_surface.LastChanged().left, 1);
    EXPECT_EQ(m_surface.LastChanged().top, 17);
    EXPECT_EQ(m_surface.LastChanged().right, 399);
    EXPECT_EQ(m_surface.LastChanged().bottom, 299);
    EXPECT_EQ(m_surface.At(1, 17), kWhite);
    EXPECT_EQ(m_surface.At(1, 298), kWhite);
    EXPECT_EQ(m_surface.At(398, 17), kBlack);
    EXPECT_EQ(m_surface.At(398, 298), kBlack);
    EXPECT_EQ(m_surface.At(199, 100), kWhite); // 199 of 398 columns is picture column 175
    EXPECT_EQ(m_surface.At(200, 100), kBlack);
    EXPECT_EQ(m_surface.At(1, 16), kBackground); // the strip
    EXPECT_EQ(m_surface.At(0, 17), kFrame);      // frames are not painted over
    EXPECT_EQ(m_surface.At(399, 298), kFrame);
    // Window 3 is untouched until its own picture arrives.
    EXPECT_EQ(m_surface.At(401, 317), kBackground);
    Show(1, Yuy2Picture(352, 288, 16, 16, 0));
    EXPECT_EQ(m_surface.At(401, 317), kBlack);
    EXPECT_EQ(m_surface.At(798, 598), kBlack);
    EXPECT_EQ(m_surface.At(799, 598), kFrame);
    EXPECT_EQ(m_surface.At(1, 17), kWhite);
    // A full refresh draws both again from their kept pictures.
    m_surface.Clear();
    m_display.Refresh();
    EXPECT_EQ(m_surface.At(1, 17), kWhite);
    EXPECT_EQ(m_surface.At(398, 298), kBlack);
    EXPECT_EQ(m_surface.At(600, 450), kBlack);
    EXPECT_EQ(m_surface.At(600, 100), kBackground);
}

TEST_F(DisplayFixture, PictureInPictureStaysOverTheGridWindowBeneath) {
    Open(1, 0); // grid window 1: (401, 1, 398, 298)
    ASSERT_EQ(m_layout.BindPortVideoStream(kPorts + 1, 7, 5, 1), 0); // top-right PIP
    Apply();
    m_display.Start(7, 5, 1);
    ASSERT_EQ(m_display.SetVideoInfo(7, 5, 1, Yuy2Format(176, 144)), 1);
    m_display.Refresh();

    Show(5, Yuy2Picture(176, 144, 235, 235, 0)); // PIP (641, 1, 158, 118): white
    EXPECT_EQ(m_surface.At(641, 1), kWhite);
    EXPECT_EQ(m_surface.At(798, 118), kWhite);
    Show(0, Yuy2Picture(352, 288, 16, 16, 0)); // the grid window beneath: black
    EXPECT_EQ(m_surface.At(640, 50), kBlack);
    EXPECT_EQ(m_surface.At(641, 17), kWhite); // drawn again over its whole rectangle
    EXPECT_EQ(m_surface.At(798, 118), kWhite);
    EXPECT_EQ(m_surface.At(798, 119), kBlack);
    EXPECT_EQ(m_surface.At(700, 250), kBlack);
    EXPECT_EQ(m_surface.LastChanged().top, 1); // the PIP's rows above the strip were shown too
    // PIP ports get no frame.
    m_display.Refresh();
    EXPECT_EQ(m_surface.At(640, 0), kFrame); // window 1's frame
    EXPECT_EQ(m_surface.At(640, 60), kBlack);
    EXPECT_EQ(m_surface.At(641, 1), kWhite);
}

TEST_F(DisplayFixture, RelayoutMovesStartedStreamsAndDropsTheOthers) {
    Open(3, 0);
    Open(2, 1);
    // Window 3's stream moves to window 0; window 2's stream leaves the layout.
    m_layout.UnbindPort(0xFFFF);
    ASSERT_EQ(m_layout.BindPortVideoStream(0, 7, 0, 1), 0);
    Apply();
    m_display.Refresh();
    Show(0, Yuy2Picture(352, 288, 235, 235, 0));
    EXPECT_EQ(m_surface.At(1, 17), kWhite); // no new format needed
    EXPECT_EQ(m_surface.At(600, 450), kBackground);
    // The dropped stream's port was released: bound again, it is not started.
    ASSERT_EQ(m_layout.BindPortVideoStream(2, 7, 1, 1), 0);
    Apply();
    EXPECT_EQ(m_display.SetVideoInfo(7, 1, 1, Yuy2Format(352, 288)), 0);
    Show(1, Yuy2Picture(352, 288, 235, 235, 0));
    EXPECT_EQ(m_surface.At(200, 450), kBackground);
}

TEST_F(DisplayFixture, FormatRules) {
    ASSERT_EQ(m_layout.BindPortVideoStream(0, 7, 0, 1), 0);
    Apply();
    EXPECT_EQ(m_display.SetVideoInfo(7, 0, 1, Yuy2Format(352, 288)), 0); // not started
    m_display.Start(7, 0, 1);
    EXPECT_EQ(m_display.SetVideoInfo(7, 9, 1, Yuy2Format(352, 288)), 0); // no such stream
    EXPECT_EQ(m_display.SetVideoInfo(7, 0, 1, Yuy2Format(352, 288)), 1);
    // The same size keeps the port as it is, whatever the compression says.
    DISPLAY_VIDEO_FORMAT other = Yuy2Format(352, 288);
    other.biCompression = 0x56595559; // "YUYV"
    EXPECT_EQ(m_display.SetVideoInfo(7, 0, 1, other), 1);

    struct Case {
        const char* what;
        int32_t w, h;
        uint16_t bits;
        uint32_t compression;
        int32_t result;
    };
    for (const Case& c :
         {Case{"RGB 16", 64, 48, 16, 0, 0}, Case{"RGB 8", 64, 48, 8, 0, 0},
          Case{"bit fields", 64, 48, 32, 3, 0},
          Case{"odd YUY2", 63, 48, 16, DISPLAY_FOURCC_YUY2, 0},
          Case{"other FOURCC", 64, 48, 16, 0x59565955, 0},
          Case{"zero size", 0, 0, 16, DISPLAY_FOURCC_YUY2, 0},
          Case{"huge", 100000, 48, 16, DISPLAY_FOURCC_YUY2, 0}, Case{"RGB 24", 66, 50, 24, 0, 1},
          Case{"RGB 32", 68, 52, 32, 0, 1}, Case{"D1", 704, 576, 16, DISPLAY_FOURCC_YUY2, 1}}) {
        DISPLAY_VIDEO_FORMAT f = Yuy2Format(c.w, c.h);
        f.biBitCount = c.bits;
        f.biCompression = c.compression;
        EXPECT_EQ(m_display.SetVideoInfo(7, 0, 1, f), c.result) << c.what;
    }
    // A format that failed is not answered 1 when repeated.
    DISPLAY_VIDEO_FORMAT bad = Yuy2Format(64, 48);
    bad.biBitCount = 16;
    bad.biCompression = 0;
    EXPECT_EQ(m_display.SetVideoInfo(7, 0, 1, bad), 0);
    EXPECT_EQ(m_display.SetVideoInfo(7, 0, 1, bad), 0);
}

TEST_F(DisplayFixture, PicturesAreCheckedAgainstTheirFormat) {
    ASSERT_EQ(m_layout.BindPortVideoStream(0, 7, 0, 1), 0);
    Apply();
    const auto white = Yuy2Picture(352, 288, 235, 235, 0);
    Show(0, white); // not started: nothing
    m_display.Start(7, 0, 1);
    Show(0, white); // no format yet: nothing
    EXPECT_EQ(m_surface.Presents(), 0);
    ASSERT_EQ(m_display.SetVideoInfo(7, 0, 1, Yuy2Format(352, 288)), 1);
    m_display.VideoOut(7, 0, 1, white.data(), static_cast<int32_t>(white.size()) - 1);
    m_display.VideoOut(7, 0, 1, white.data(), -5);
    m_display.VideoOut(7, 0, 1, nullptr, 1000000);
    EXPECT_EQ(m_surface.Presents(), 0);
    Show(0, white);
    EXPECT_EQ(m_surface.Presents(), 1);
    EXPECT_EQ(m_surface.At(100, 100), kWhite);
    // After stop the port shows nothing new.
    m_display.Stop(7, 0, 1);
    Show(0, Yuy2Picture(352, 288, 16, 16, 0));
    EXPECT_EQ(m_surface.Presents(), 1);
}

TEST_F(DisplayFixture, BottomUpRgbPicturesShowTheirTopRowFirst) {
    ASSERT_EQ(m_layout.BindPortVideoStream(0, 7, 0, 1), 0);
    Apply();
    m_display.Start(7, 0, 1);
    DISPLAY_VIDEO_FORMAT f = Yuy2Format(3, 2); // 3 pixels: rows of 9 bytes padded to 12
    f.biBitCount = 24;
    f.biCompression = 0;
    ASSERT_EQ(m_display.SetVideoInfo(7, 0, 1, f), 1);
    std::vector<uint8_t> bmp(24, 0);
    // Bottom-up: the second stored row is the top of the picture; bytes are B, G, R.
    for (int x = 0; x < 3; ++x) {
        bmp[12 + x * 3 + 2] = 0xC0; // top row red
        bmp[x * 3 + 0] = 0x30;      // bottom row blue
    }
    m_display.VideoOut(7, 0, 1, bmp.data(), 23); // one byte short
    EXPECT_EQ(m_surface.Presents(), 0);
    m_display.VideoOut(7, 0, 1, bmp.data(), 24);
    EXPECT_EQ(m_surface.At(5, 20), 0xFFC00000u);
    EXPECT_EQ(m_surface.At(390, 290), 0xFF000030u);
}

TEST_F(DisplayFixture, PicturesFromManyThreadsWhileTheLayoutChanges) {
    for (uint16_t p = 0; p < kPorts; ++p)
        Open(p, p);
    std::vector<std::thread> feeders;
    for (uint16_t p = 0; p < kPorts; ++p)
        feeders.emplace_back([this, p] {
            const auto pic = Yuy2Picture(352, 288, 235, 16, 100);
            for (int i = 0; i < 40; ++i)
                Show(p, pic);
        });
    for (int i = 0; i < 20; ++i) {
        m_layout.SetSplitMode(i % 2 ? 0x20000 : 0x10000, false, 0);
        Apply();
        m_display.Refresh();
        if (i == 10)
            m_display.Stop(7, 3, 1);
    }
    for (auto& t : feeders)
        t.join();
    m_layout.SetSplitMode(0x20000, false, 0);
    Apply();
    m_display.Refresh();
    EXPECT_EQ(m_surface.At(1, 17), kWhite);
    EXPECT_EQ(m_surface.At(600, 450), kBackground); // stopped
}

// Ports no other port overlaps are drawn with the display lock released; the
// framebuffer is resized, repainted and redrawn meanwhile. Under the address
// sanitizer a picture drawn into a released framebuffer is reported.
TEST_F(DisplayFixture, PicturesDrawnAtOnceWhileTheWindowIsResizedAndPainted) {
    for (uint16_t p = 0; p < kPorts; ++p)
        Open(p, p);
    ASSERT_EQ(m_layout.BindPortVideoStream(kPorts + 1, 7, 5, 1), 0); // a PIP over window 1
    Apply();
    m_display.Start(7, 5, 1);
    ASSERT_EQ(m_display.SetVideoInfo(7, 5, 1, Yuy2Format(176, 144)), 1);

    const auto white = Yuy2Picture(352, 288, 235, 235, 0);
    const auto black = Yuy2Picture(352, 288, 16, 16, 0);
    std::vector<std::thread> feeders;
    std::atomic<bool> done{false};
    std::atomic<int> shown{0};
    auto feed = [&](uint16_t channel, const std::vector<uint8_t>* picture) {
        feeders.emplace_back([this, channel, picture, &done, &shown] {
            while (!done) {
                Show(channel, *picture);
                ++shown;
            }
        });
    };
    feed(0, &white);
    feed(0, &white); // one port from two threads
    feed(1, &black);
    feed(2, &white);
    feed(3, &black);
    const auto pip = Yuy2Picture(176, 144, 235, 235, 0);
    feed(5, &pip);
    auto startAll = [this] {
        for (uint16_t channel = 0; channel < kPorts; ++channel) {
            m_display.Start(7, channel, 1);
            EXPECT_EQ(m_display.SetVideoInfo(7, channel, 1, Yuy2Format(352, 288)), 1);
        }
        m_display.Start(7, 5, 1);
        EXPECT_EQ(m_display.SetVideoInfo(7, 5, 1, Yuy2Format(176, 144)), 1);
    };
    PaintedFrame painted;
    for (int i = 0; i < 30; ++i) {
        // The feeders draw between any two changes, many pictures at once.
        for (const int before = shown; shown < before + 24;)
            std::this_thread::yield();
        const int32_t w = i % 2 ? 640 : 800, h = i % 2 ? 480 : 600;
        EXPECT_EQ(m_display.SetWindowSize(m_surface.Window(), w, h), 1);
        m_layout.SetDisplayArea(0, 0, w, h);
        if (i % 10 == 5) { // every port and the framebuffer released, then set up again
            m_display.Quit();
            EXPECT_EQ(m_display.Init(m_surface.Window(), kPorts + 4), 1);
            Apply();
            startAll();
        }
        Apply(); // the framebuffer takes the new size
        if (i % 3 == 0)
            m_display.Refresh();
        EXPECT_EQ(m_display.PaintWindow(m_surface.Window(), &PaintedFrame::Paint, &painted), 1);
        EXPECT_EQ(painted.pixels.size(), size_t(w) * h);
    }
    done = true;
    for (auto& t : feeders)
        t.join();

    ASSERT_EQ(m_display.SetWindowSize(m_surface.Window(), 800, 600), 1);
    m_layout.SetDisplayArea(0, 0, 800, 600);
    Apply();
    // The last set-up may have come after the feeders' last pictures.
    for (const auto& [channel, picture] :
         {std::pair{0, &white}, std::pair{1, &black}, std::pair{2, &white}, std::pair{3, &black},
          std::pair{5, &pip}})
        Show(static_cast<uint16_t>(channel), *picture);
    m_surface.Clear();
    m_display.Refresh(); // every port drawn again from its kept picture
    EXPECT_EQ(m_surface.At(1, 17), kWhite);
    EXPECT_EQ(m_surface.At(500, 200), kBlack);
    EXPECT_EQ(m_surface.At(700, 50), kWhite); // the PIP over window 1
    EXPECT_EQ(m_surface.At(200, 450), kWhite);
    EXPECT_EQ(m_surface.At(600, 450), kBlack);
    // Each port's next picture is drawn and presented whole; a port under a
    // PIP is drawn with the PIP over it.
    Show(1, white);
    EXPECT_EQ(m_surface.At(500, 200), kWhite);
    Show(1, black);
    EXPECT_EQ(m_surface.At(500, 200), kBlack);
    EXPECT_EQ(m_surface.At(700, 50), kWhite);
    Show(3, white);
    EXPECT_EQ(m_surface.At(600, 450), kWhite);
    EXPECT_EQ(m_surface.LastChanged().left, 401);
    EXPECT_EQ(m_surface.LastChanged().bottom, 599);
}

TEST(DisplayManager, InitNeedsARegisteredWindowAndQuitReleases) {
    DisplayManager display;
    EXPECT_EQ(display.Init(12345, 4), 0);
    MemorySurface surface(display, 320, 240);
    EXPECT_EQ(display.Init(surface.Window(), 0), 0);
    EXPECT_EQ(display.Init(surface.Window(), 100000), 0);
    ASSERT_EQ(display.Init(surface.Window(), 4), 1);
    display.Refresh();
    EXPECT_EQ(surface.At(10, 10), kBackground);
    // The framebuffer follows the window's size at the next refresh.
    EXPECT_EQ(display.SetWindowSize(surface.Window(), 160, 120), 1);
    EXPECT_EQ(display.SetWindowSize(surface.Window(), 0, 120), 0);
    display.Refresh();
    EXPECT_EQ(surface.LastChanged().right, 160);
    // Once unregistered the presenter is not called again.
    const int presents = surface.Presents();
    display.UnregisterWindow(surface.Window());
    display.Refresh();
    EXPECT_EQ(surface.Presents(), presents);
    display.Quit();
    display.Refresh();
    display.HighLightWindow(0);
    display.VideoOut(1, 1, 1, nullptr, 0);
    EXPECT_EQ(display.TextOut(1, 1, 1, 0, 0, "x"), 1);
}

namespace {
struct ExportSurface {
    std::vector<uint32_t> pixels = std::vector<uint32_t>(64 * 48, 0);
    static void Present(void* ctx, const uint32_t* px, int32_t stride, int32_t, int32_t,
                        DISPLAY_RECT r) {
        auto* self = static_cast<ExportSurface*>(ctx);
        for (int32_t y = r.top; y < r.bottom; ++y)
            for (int32_t x = r.left; x < r.right; ++x)
                self->pixels[y * 64 + x] = px[y * stride + x];
    }
};
} // namespace

TEST(DisplayExports, DrawThroughTheLibraryManager) {
    ExportSurface surface;
    const DISPLAY_WINDOW win = DISPLAY_RegisterWindow(&ExportSurface::Present, &surface, 64, 48);
    ASSERT_GT(win, 0);
    ASSERT_EQ(DISPLAY_Init(win, 1), 1);
    _display_port port{0, 0, 1, 1, 62, 46, 2, 1, 5};
    DISPLAY_SetDisplayPort(&port, 1);
    DISPLAY_Start(5, 2, 1);
    ASSERT_EQ(DISPLAY_SetVideoInfo(5, 2, 1, Yuy2Format(16, 8)), 1);
    const auto pic = Yuy2Picture(16, 8, 235, 235, 0);
    DISPLAY_VideoOut(5, 2, 1, pic.data(), static_cast<int32_t>(pic.size()));
    EXPECT_EQ(surface.pixels[20 * 64 + 10], kWhite);
    DISPLAY_HighLightWindow(0);
    EXPECT_EQ(surface.pixels[0], kHighlight);
    EXPECT_EQ(DISPLAY_TextOut(5, 2, 1, 0, 0, "A"), 1);
    DISPLAY_SetZoomFlag(true);
    DISPLAY_Zoom(0, 0, 0, 0);
    DISPLAY_Move(1, 1);
    DISPLAY_SetZoomFlag(false);
    DISPLAY_Refresh();
    DISPLAY_Stop(5, 2, 1);
    EXPECT_EQ(DISPLAY_SetWindowSize(win, 32, 32), 1);
    DISPLAY_UnregisterWindow(win);
    DISPLAY_Quit();
    EXPECT_EQ(DISPLAY_Init(win, 1), 0); // a forgotten window handle
}
