#pragma once
// The video side shared by the live and playback worker tests: solid-colour
// H.264 clips made with ffmpeg, an in-memory window that keeps a copy of
// Castrel's framebuffer, the application's glue from Brenlow's pictures to
// Castrel, and a fixture that brings up the device SDK, the layout, the
// display on that window, the decoder and a device tree on a temporary file.
// The test plays the GUI side of the bus.
#include "common/TempDir.h"
#include "common/Waiting.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CMessageBus.h"
#include "orvo/engine/WorkerVideo.h"
#include "os/Clock.h"

#include <brenlow/Brenlow.h>
#include <castrel/Castrel.h>
#include <fennick/Fennick.h>
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace workers_video {

/** Moves the replaceable clock until pred holds, in the 20 ms steps the
 *  workers' frame pacing tests use. */
template <class Pred> bool AdvanceUntil(Pred pred, int64_t stepMs = 20, int steps = 5000) {
    return testing_support::AdvanceUntil(pred, stepMs, steps);
}

/** An Annex-B H.264 file of one colour at 25 frames per second with a key
 *  frame every gop frames, made with ffmpeg once per kind; empty when ffmpeg
 *  failed. */
inline std::string ClipFile(const std::string& colour, int seconds = 1, int gop = 25,
                            const std::string& size = "176x144") {
    static std::mutex lock;
    static std::map<std::string, std::string> files;
    static testing_support::TempDir dir;
    std::lock_guard<std::mutex> guard(lock);
    const std::string name =
        colour + "_" + std::to_string(seconds) + "_" + std::to_string(gop) + "_" + size;
    auto it = files.find(name);
    if (it != files.end())
        return it->second;
    const std::string file = (dir.path() / (name + ".h264")).string();
    const std::string command = "ffmpeg -nostdin -loglevel error -f lavfi -i color=c=" + colour +
                                ":size=" + size + ":rate=25 -t " + std::to_string(seconds) +
                                " -c:v libx264 -bf 0 -g " + std::to_string(gop) +
                                " -x264-params repeat-headers=1 -f h264 -y '" + file + "'";
    const std::string made = std::system(command.c_str()) == 0 ? file : std::string();
    files[name] = made;
    return made;
}

/** The in-memory video window: keeps a copy of Castrel's framebuffer, rectangle by rectangle. */
struct Surface {
    static void Present(void* context, const uint32_t* pixels, int32_t stride, int32_t width,
                        int32_t height, DISPLAY_RECT changed) {
        auto* self = static_cast<Surface*>(context);
        std::lock_guard<std::mutex> guard(self->lock);
        if (width != self->width || height != self->height) {
            self->width = width;
            self->height = height;
            self->pixels.assign(static_cast<size_t>(width) * height, 0);
        }
        // Only the changed rectangle is stable: other ports may be being drawn.
        for (int32_t y = std::max(changed.top, 0); y < std::min(changed.bottom, height); ++y)
            for (int32_t x = std::max(changed.left, 0); x < std::min(changed.right, width); ++x)
                self->pixels[static_cast<size_t>(y) * width + x] =
                    pixels[static_cast<size_t>(y) * stride + x];
        ++self->presents;
    }
    uint32_t At(int32_t x, int32_t y) {
        std::lock_guard<std::mutex> guard(lock);
        if (x < 0 || y < 0 || x >= width || y >= height)
            return 0;
        return pixels[static_cast<size_t>(y) * width + x];
    }
    std::mutex lock;
    std::vector<uint32_t> pixels;
    int32_t width = 0, height = 0;
    std::atomic<int> presents{0};
};

enum class Colour { Red, Green, Blue };

inline bool Is(Colour c, uint32_t rgb) {
    const uint32_t r = rgb >> 16 & 0xFF, g = rgb >> 8 & 0xFF, b = rgb & 0xFF;
    switch (c) {
    case Colour::Red:
        return r > 180 && g < 80 && b < 80;
    case Colour::Green:
        return g > 180 && r < 80 && b < 80;
    case Colour::Blue:
        return b > 180 && r < 80 && g < 80;
    }
    return false;
}

/** The program's glue from Brenlow's pictures to Castrel (the planar callback),
 *  and a YUY2 callback beside it that counts the pictures and keeps the record
 *  of the last one. Brenlow calls the YUY2 callback first. */
struct Glue {
    static void OnDecoded(int32_t, uint16_t, int32_t, decode_frameInfo picture, void* user) {
        auto* self = static_cast<Glue*>(user);
        if (!picture.data)
            return;
        self->lastWidth = picture.width;
        self->lastHeight = picture.height;
        self->lastSize = picture.size;
        ++self->pictures; // counted first: the presenter may run inside VideoOut
    }
    static void OnPlanes(int32_t deviceId, uint16_t channel, int32_t source,
                         const decode_planarInfo* picture, void*) {
        worker_video::ShowDecodedPicture(deviceId, channel, source, *picture);
    }
    std::atomic<int> pictures{0};
    /** The record of the last picture. */
    std::atomic<uint32_t> lastWidth{0}, lastHeight{0}, lastSize{0};
};

/** The layout's ports, as the workers hand them to Castrel. */
inline std::vector<_display_port> Ports() {
    std::vector<_display_port> ports(132);
    const int32_t n = LAYOUT_GetLayoutInfo(ports.data(), 132);
    ports.resize(n > 0 ? static_cast<size_t>(n) : 0);
    return ports;
}

inline _display_port Port(uint16_t index) {
    for (const _display_port& p : Ports())
        if (p.index == index)
            return p;
    return {};
}

inline size_t BoundPorts() {
    size_t n = 0;
    for (const _display_port& p : Ports())
        n += p.source != 0;
    return n;
}

/** The device SDK, the video libraries on an in-memory window of the given
 *  size and split, and a tree with one area. A derived fixture makes its
 *  worker after SetUp and destroys it before TearDown. */
class VideoFixture : public ::testing::Test {
protected:
    static constexpr uint16_t kPorts = 16;

    VideoFixture(int32_t width, int32_t height, uint32_t split)
        : m_width(width), m_height(height), m_split(split) {}

    void SetUp() override {
        SORVANE::SORVANE_Init();
        SORVANE::SORVANE_SetReconnect(1000, 1);
        ASSERT_TRUE(LAYOUT_Init(kPorts));
        LAYOUT_SetDisplayArea(0, 0, m_width, m_height);
        LAYOUT_SetSplitMode(m_split, false, 0);
        window = DISPLAY_RegisterWindow(&Surface::Present, &surface, m_width, m_height);
        ASSERT_NE(window, 0);
        ASSERT_EQ(DISPLAY_Init(window, kPorts + 4), 1);
        DECODE_Initial();
        DECODE_SetDecDataCallback(&Glue::OnDecoded, &glue);
        DECODE_SetDecPlanarCallback(&Glue::OnPlanes, &glue);
        DECODE_Start();

        tree = std::make_unique<CDeviceTreeManager>(dir.path() / "rgn_dev.bin");
        ASSERT_EQ(tree->LoadTree(), 1);
        region = tree->AddRegion(0, "site");
        ASSERT_NE(region, 0u);
    }
    void TearDown() override {
        if (tree) {
            tree->StopReconnectThread();
            tree->UnloadTree();
        }
        tree.reset();
        DECODE_Stop();
        DECODE_SetDecDataCallback(nullptr, nullptr);
        DECODE_SetDecPlanarCallback(nullptr, nullptr);
        DECODE_Quit();
        DISPLAY_Quit();
        if (window)
            DISPLAY_UnregisterWindow(window);
        LAYOUT_Cleanup();
        SORVANE::SORVANE_Cleanup();
    }

    /** A device of the tree, logged in by the reconnect thread. */
    uint32_t Online(const char* name, uint16_t port, uint32_t channels, uint32_t kind) {
        const uint32_t id =
            tree->AddDevice(region, name, "127.0.0.1", port, "admin", "secret", channels, kind);
        EXPECT_NE(id, 0u);
        EXPECT_EQ(tree->StartReconnectThread(), 1);
        EXPECT_TRUE(AdvanceUntil([&] { return tree->HasSession(id); }, 50, 4000));
        return id;
    }

    /** True once the centre of window `index` shows the colour (and, with
     *  corner, its bottom right corner too: the end of the picture's data). */
    bool Shows(uint16_t index, Colour c, bool corner = false) {
        const _display_port p = Port(index);
        if (p.width < 8 || p.height < 8)
            return false;
        return Is(c, surface.At(p.x + p.width / 2, p.y + p.height / 2)) &&
               (!corner || Is(c, surface.At(p.x + p.width - 4, p.y + p.height - 4)));
    }

    testing_support::TempDir dir;
    Surface surface;
    Glue glue;
    DISPLAY_WINDOW window = 0;
    std::unique_ptr<CDeviceTreeManager> tree;
    uint32_t region = 0;
    CMessageBus bus;

private:
    const int32_t m_width, m_height;
    const uint32_t m_split;
};

} // namespace workers_video
