#pragma once
/**
 * A live stream source of the simulated DVR: the access units of an H.264
 * Annex-B file and the picture size its sequence parameter set announces, or,
 * without a file, the test pattern clip of a given size (made once with
 * ffmpeg, see SimClips.h).
 */
#include "H264Frames.h"

#include <string>

namespace dvrsim {

struct SimSource {
    std::vector<H264Frame> frames;
    uint32_t width = 0;
    uint32_t height = 0;
};

/** From the file at path, or from the pattern of width x height when path is
 *  empty. False with a message when there is no decodable stream. */
bool LoadSimSource(const std::string& path, uint32_t width, uint32_t height, SimSource* out,
                   std::string* error);

} // namespace dvrsim
