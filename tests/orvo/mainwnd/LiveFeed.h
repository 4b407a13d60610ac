#pragma once
// Pictures for the video area without a device: libx264 clips made with
// ffmpeg, decoded by Brenlow (the main window's decoded-frame callback draws
// them) after each stream got its port and format as the live worker gives
// them: a layout binding, the display started, the format frame's format.
#include "H264Frames.h"
#include "orvo/engine/WorkerVideo.h"

#include <brenlow/Brenlow.h>
#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace mainwnd_tests {

/** An Annex-B clip of ffmpeg's test pattern source (testsrc, smptebars, ...);
 *  empty when ffmpeg failed. */
inline std::vector<dvrsim::H264Frame> PatternClip(const std::filesystem::path& folder,
                                                  const std::string& source,
                                                  const std::string& size, double seconds = 1.0) {
    const std::string file = (folder / (source + "_" + size + ".h264")).string();
    const std::string command = "ffmpeg -nostdin -loglevel error -f lavfi -i " + source +
                                "=size=" + size + ":rate=25 -t " + std::to_string(seconds) +
                                " -pix_fmt yuv420p -c:v libx264 -bf 0 -g 25 -x264-params "
                                "repeat-headers=1 -f h264 -y '" +
                                file + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return dvrsim::LoadAnnexB(file);
}

/** Binds a stream to a window, starts its display and decoding and sets its
 *  format as a format frame would (declared width x height). */
inline bool StartFeed(uint16_t port, uint32_t device, uint16_t channel, uint32_t width,
                      uint32_t height) {
    if (LAYOUT_BindPortVideoStream(port, static_cast<int32_t>(device),
                                   static_cast<int16_t>(channel), 1) != LAYOUT_BIND_OK)
        return false;
    worker_video::RefreshDisplayPorts();
    DISPLAY_Start(static_cast<int32_t>(device), channel, 1);
    DECODE_Start(static_cast<int32_t>(device), channel, 1);
    return worker_video::ApplyVideoFormat(device, channel, 1,
                                          worker_video::H264Format(width, height));
}

/** Hands frames [first, last) of a clip to the decoder for one stream. */
inline void Feed(const std::vector<dvrsim::H264Frame>& clip, size_t first, size_t last,
                 uint32_t device, uint16_t channel, uint32_t width, uint32_t height) {
    for (size_t i = first; i < last && i < clip.size(); ++i) {
        _sorvane_frame_info info{};
        info.keyFrame = clip[i].key ? 1 : 0;
        info.width = width;
        info.height = height;
        info.frameNumber = static_cast<uint32_t>(i);
        info.dataLength = static_cast<uint32_t>(clip[i].bytes.size());
        worker_video::DecodeVideoFrame(device, channel, 1, info, clip[i].bytes.data(),
                                       info.dataLength);
    }
}

} // namespace mainwnd_tests
