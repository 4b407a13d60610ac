#pragma once
/**
 * Ties the three media libraries together for the demo: Fennick lays out a
 * 4 x 4 split of the video window, Castrel draws into it, Brenlow decodes one
 * stream key per window (device 1, channels 0..15, live source) and its
 * decoded-frame callback hands every picture to DISPLAY_VideoOut.
 *
 * Open, Relayout, SetHighlight and Close run on the GUI thread; the decoded
 * callback runs on Brenlow's decoding threads. Close stops the decoder (which
 * joins its threads) before the display and the layout are released, so no
 * picture arrives at a released port.
 */
#include "StreamFeeder.h"

#include <brenlow/Brenlow.h>
#include <castrel/Castrel.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <string>

namespace video_grid {

class VideoGrid {
public:
    static constexpr uint16_t kPorts = 16;
    static constexpr int32_t kDeviceId = 1;
    static constexpr int32_t kLiveSource = 1;

    VideoGrid() = default;
    ~VideoGrid() { Close(); }
    VideoGrid(const VideoGrid&) = delete;
    VideoGrid& operator=(const VideoGrid&) = delete;

    /**
     * Lays out, starts and feeds the grid in `window` (width x height client pixels).
     * `pictureWidth` x `pictureHeight` is the size the format frame declares.
     * False, with `error` set, when a library refuses.
     */
    bool Open(DISPLAY_WINDOW window, int32_t width, int32_t height, std::vector<AccessUnit> units,
              uint32_t pictureWidth, uint32_t pictureHeight, int32_t highlightPort,
              std::string& error);
    /** The window's client area is now width x height: lay out and redraw. */
    void Relayout(int32_t width, int32_t height);
    void Close();

    uint64_t PicturesShown() const { return m_shown.load(); }
    StreamFeeder::Stats FeedStats() const;

private:
    static void OnDecoded(int32_t deviceId, uint16_t channel, int32_t source,
                          const decode_planarInfo* picture, void* user);
    void ApplyLayout();

    DISPLAY_WINDOW m_window = 0;
    bool m_layoutOpen = false;
    bool m_displayOpen = false;
    bool m_decodeOpen = false;
    int32_t m_highlight = -1;
    std::unique_ptr<StreamFeeder> m_feeder;
    std::atomic<uint64_t> m_shown{0};
    // Picture size each port was last given (width << 32 | height), per channel.
};

} // namespace video_grid
