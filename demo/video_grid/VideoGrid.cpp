/*
 * Brings up a grid of video windows over the layout, display and decoding libraries and takes it
 * down in reverse. Open sets a flag as each library comes up, so Close, which the destructor also
 * calls, releases just what a failed Open had reached. Encoded frames enter through the feeder,
 * and decoded pictures come back through OnDecoded, which passes them to the display. ApplyLayout
 * carries the port records from the layout library to the display, so it has to follow each change
 * of the display area.
 */
#include "VideoGrid.h"

#include <fennick/Fennick.h>

#include "orvo/engine/WorkerVideo.h"

#include <cstdio>

namespace video_grid {

namespace {

constexpr int32_t kRecords = VideoGrid::kPorts + 4; // grid ports, then picture-in-picture
constexpr double kFramesPerSecond = 25.0;

// Limits a size to what the layout call's 16-bit arguments hold: 70000 becomes 65535, where a bare
// cast would wrap it to 4464.
uint16_t Clamp16(int32_t v) {
    return static_cast<uint16_t>(v < 0 ? 0 : (v > 0xFFFF ? 0xFFFF : v));
}

} // namespace

bool VideoGrid::Open(DISPLAY_WINDOW window, int32_t width, int32_t height,
                     std::vector<AccessUnit> units, uint32_t pictureWidth, uint32_t pictureHeight,
                     int32_t highlightPort, std::string& error) {
    m_window = window;
    // Kept so that Relayout can highlight the same port again after it redraws.
    m_highlight = highlightPort;

    if (!LAYOUT_Init(kPorts)) {
        error = "LAYOUT_Init failed";
        return false;
    }
    m_layoutOpen = true;
    LAYOUT_SetDisplayArea(0, 0, Clamp16(width), Clamp16(height));
    LAYOUT_SetSplitMode(LAYOUT_SPLIT_16, false, 0);
    for (uint16_t port = 0; port < kPorts; ++port) {
        // Port n shows channel n, which lets the loops below use one number for both.
        const int32_t bound =
            LAYOUT_BindPortVideoStream(port, kDeviceId, static_cast<int16_t>(port), kLiveSource);
        if (bound != LAYOUT_BIND_OK) {
            error = "LAYOUT_BindPortVideoStream refused port " + std::to_string(port);
            return false;
        }
    }

    if (DISPLAY_Init(window, kRecords) != 1) {
        error = "DISPLAY_Init failed";
        return false;
    }
    m_displayOpen = true;
    ApplyLayout();
    for (uint16_t ch = 0; ch < kPorts; ++ch) {
        DISPLAY_Start(kDeviceId, ch, kLiveSource);
        char text[16];
        // Labels count from 1: channel 0 reads CH 01 and channel 15 reads CH 16.
        std::snprintf(text, sizeof text, "CH %02u", static_cast<unsigned>(ch + 1));
        DISPLAY_TextOut(kDeviceId, ch, kLiveSource, 4, 6, text);
    }
    DISPLAY_Refresh();
    DISPLAY_HighLightWindow(m_highlight);

    DECODE_Initial();
    // The decoder gets a bare pointer to this object, so the grid must stay alive until Close has
    // stopped the decoder.
    DECODE_SetDecPlanarCallback(&VideoGrid::OnDecoded, this);
    DECODE_Start();
    // Set before the channel loop, so that Close still shuts the decoder down when a channel is
    // refused halfway.
    m_decodeOpen = true;
    std::vector<StreamId> streams;
    for (int32_t ch = 0; ch < kPorts; ++ch) {
        DECODE_Start(kDeviceId, ch, kLiveSource);
        // The format frame comes first: it creates the stream's decoder and
        // gives the port the decoder's output format, once per stream.
        if (!worker_video::ApplyVideoFormat(
                static_cast<uint32_t>(kDeviceId), static_cast<uint32_t>(ch), kLiveSource,
                worker_video::H264Format(pictureWidth, pictureHeight))) {
            error = "DECODE_SetVideoFormat refused channel " + std::to_string(ch);
            return false;
        }
        streams.push_back({kDeviceId, ch, kLiveSource});
    }
    m_feeder = std::make_unique<StreamFeeder>(std::move(units), std::move(streams), pictureWidth,
                                              pictureHeight, kFramesPerSecond);
    m_feeder->Start();
    return true;
}

void VideoGrid::ApplyLayout() {
    _display_port ports[kRecords];
    const int32_t n = LAYOUT_GetLayoutInfo(ports, kRecords);
    DISPLAY_SetDisplayPort(ports, n);
}

void VideoGrid::Relayout(int32_t width, int32_t height) {
    if (!m_displayOpen || width <= 0 || height <= 0)
        return;
    // The display is asked before the layout library is touched, so a refusal leaves both on the
    // old size.
    if (DISPLAY_SetWindowSize(m_window, width, height) != 1)
        return; // larger than Castrel draws: keep the last layout
    LAYOUT_SetDisplayArea(0, 0, Clamp16(width), Clamp16(height));
    ApplyLayout();
    DISPLAY_Refresh();
    DISPLAY_HighLightWindow(m_highlight);
}

void VideoGrid::OnDecoded(int32_t deviceId, uint16_t channel, int32_t source,
                          const decode_planarInfo* picture, void* user) {
    auto* self = static_cast<VideoGrid*>(user);
    // The user pointer is shared by all channels, and m_shown is one atomic total over them, not a
    // count per port.
    if (channel >= kPorts || !picture)
        return;
    worker_video::ShowDecodedPicture(deviceId, channel, source, *picture);
    ++self->m_shown;
}

StreamFeeder::Stats VideoGrid::FeedStats() const {
    // Close destroys the feeder, so the figures must be read before it; afterwards they are all
    // zero.
    return m_feeder ? m_feeder->GetStats() : StreamFeeder::Stats{};
}

void VideoGrid::Close() {
    // The feeder goes first, so its thread makes no more decode calls once the decoder shuts down.
    // It is null if Open failed early.
    if (m_feeder)
        m_feeder->Stop();
    if (m_decodeOpen) {
        DECODE_Stop(); // joins the workers: no callback runs after this
        DECODE_SetDecPlanarCallback(nullptr, nullptr);
        DECODE_Quit();
        m_decodeOpen = false;
    }
    if (m_displayOpen) {
        for (uint16_t ch = 0; ch < kPorts; ++ch)
            DISPLAY_Stop(kDeviceId, ch, kLiveSource);
        DISPLAY_Quit();
        m_displayOpen = false;
    }
    if (m_layoutOpen) {
        LAYOUT_Cleanup();
        m_layoutOpen = false;
    }
    // Released last, because the frames given to the decoder point into the units the feeder owns.
    m_feeder.reset();
}

} // namespace video_grid
