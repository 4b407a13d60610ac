#pragma once
// The reference for the CPU figures: libavcodec's own H.264 decode of the
// same access units, one context with thread_count = 1 and the low-delay
// flag (as the engine's decoder opens it), nothing done with the pictures.
#include "H264Frames.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace workers_bench {

struct PureDecodeCost {
    uint64_t frames = 0;      ///< pictures decoded
    double cpuUsPerFrame = 0; ///< CPU of the decoding thread per picture
};

/** Decodes the clip over and over on the calling thread for at least
 *  minCpuSeconds of its CPU time. With streams > 1, that many contexts
 *  decode it in turn, one picture each (each from another key frame), so
 *  that their working set is the engine's of as many windows. frames 0 when
 *  libavcodec failed. */
PureDecodeCost PureDecode(const std::vector<dvrsim::H264Frame>& clip, double minCpuSeconds,
                          int streams = 1);

/** The same with the ffmpeg program: `ffmpeg -threads 1 -f h264 -i F -f null -`
 *  over the clip repeated `loops` times into F; its user + system CPU per
 *  picture. 0 on failure. */
double FfmpegNullDecodeUsPerFrame(const std::filesystem::path& file, size_t clipFrames, int loops);

} // namespace workers_bench
