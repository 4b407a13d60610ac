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

/** What the paced reference cost. */
struct PacedDecodeCost {
    uint64_t frames = 0;         ///< pictures decoded
    double cpuUsPerFrame = 0;    ///< CPU of the pool's threads per picture
    double switchesPerFrame = 0; ///< context switches of the pool's threads per picture
    int64_t heapBytes = 0;       ///< heap in use by the contexts while they decode
    double late = 0;             ///< share of the frames decoded after their due time
};

/**
 * The reference a live view is measured against: `streams` contexts, opened
 * as the engine's decoder opens them (thread_count = 1, low-delay flag), each
 * fed its stream's next access unit every 40 ms (25 fps, the streams' phases
 * spread over the 40 ms), on a pool of `workers` threads that sleep until the
 * next due unit, for `seconds` of wall time. A unit arrives as a live frame
 * does: after a sleep, with the caches taken by the other streams. frames 0
 * when libavcodec failed.
 */
PacedDecodeCost PacedDecode(const std::vector<dvrsim::H264Frame>& clip, int streams, int workers,
                            double seconds);

/** Bytes of the heap in use now (malloc's own count). */
int64_t HeapInUse();

/** The same with the ffmpeg program: `ffmpeg -threads 1 -f h264 -i F -f null -`
 *  over the clip repeated `loops` times into F; its user + system CPU per
 *  picture. 0 on failure. */
double FfmpegNullDecodeUsPerFrame(const std::filesystem::path& file, size_t clipFrames, int loops);

} // namespace workers_bench
