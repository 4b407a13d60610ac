#pragma once
// Live streams decoded each on a thread of its own, paced on a 40 ms tick, as
// the decoding threads of the live path run them: libavcodec alone, or with
// the pixel work of each picture into its port of a shared framebuffer. The
// streams either all arrive on the same tick (the channels of one DVR share
// its time line) or spread evenly over the period.
#include "H264Frames.h"

#include <cstdint>
#include <vector>

namespace workers_bench {

enum class TickedWork {
    DecodeOnly,
    Planar, ///< Castrel's scaling from the decoder's planes into the port
    Fill,   ///< only the writes: the port's rectangle filled with one value
};

struct TickedCost {
    double usPerPicture = 0; ///< CPU of the decoding threads per picture
    uint64_t pictures = 0;
};

/** `streams` threads (at most 16, ports of the 4x4 split of 1920x1080, each
 *  portW x portH), `seconds` after one second of warm-up. */
TickedCost RunTicked(const std::vector<dvrsim::H264Frame>& clip, int streams, TickedWork work,
                     bool inPhase, int32_t portW, int32_t portH, double seconds);

} // namespace workers_bench
