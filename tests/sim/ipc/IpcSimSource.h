#pragma once
/**
 * A live stream source of the simulated camera: the access units of an
 * H.264 Annex-B file as camera frames whose headers carry the resolution code
 * of the picture size the stream's sequence parameter set announces, or,
 * without a file, the test pattern clip of a given size (made once with
 * ffmpeg, see SimClips.h).
 */
#include "CIpcSimulator.h"

#include <string>

namespace ipcsim {

struct IpcSimSource {
    std::vector<SimFrame> frames;
    uint32_t width = 0;
    uint32_t height = 0;
    uint8_t resolution = kNoResolutionCode;
};

/** From the file at path, or from the pattern of width x height when path is
 *  empty. False with a message when there is no stream, or when its size has
 *  no resolution code (a client would show it at another size). */
bool LoadIpcSimSource(const std::string& path, uint32_t width, uint32_t height, IpcSimSource* out,
                      std::string* error);

} // namespace ipcsim
