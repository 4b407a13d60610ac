#pragma once
// The red test clip that the live tests and the side panel's benchmark stream
// from the DVR simulator (made with ffmpeg, so free of any test framework).
#include "H264Frames.h"

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace mainwnd_tests {

/** A red 176 x 144 H.264 clip of 2 s, one key frame a second; empty without ffmpeg. */
inline std::vector<dvrsim::H264Frame> RedClip(const std::filesystem::path& folder) {
    const std::string file = (folder / "red.h264").string();
    const std::string command =
        "ffmpeg -nostdin -loglevel error -f lavfi -i color=c=red:size=176x144:rate=25 -t 2 "
        "-c:v libx264 -bf 0 -g 25 -x264-params repeat-headers=1 -f h264 -y '" +
        file + "'";
    if (std::system(command.c_str()) != 0)
        return {};
    return dvrsim::LoadAnnexB(file);
}

} // namespace mainwnd_tests
