#pragma once
// H.264 test streams made with ffmpeg/libx264 at test time, split into
// access units (one frame each, SPS/PPS/SEI kept with the frame they precede).
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "common/H264TestStreams.h"

namespace testing_support {

struct H264Frame {
    std::vector<uint8_t> data;
    bool key = false;
};

/** Runs ffmpeg to encode `frames` frames of the test pattern; returns the
 *  Annex B bytes, or nothing when ffmpeg fails. `extra` adds encoder options. */
inline std::vector<uint8_t> MakeH264(const std::filesystem::path& dir, const std::string& name,
                                     int width, int height, int frames,
                                     const std::string& extra = "-profile:v main") {
    const auto out = dir / (name + ".h264");
    if (!EncodeH264File(out, "testsrc", width, height, frames, "-bf 0 -g 25 " + extra))
        return {};
    return ReadFileBytes(out);
}

/** Cuts an Annex B stream into frames: a frame ends after each slice NAL
 *  (the encoder writes one slice per picture). */
inline std::vector<H264Frame> SplitFrames(const std::vector<uint8_t>& es) {
    std::vector<size_t> starts; // offsets of start codes
    for (size_t i = 0; i + 3 <= es.size(); ++i)
        if (es[i] == 0 && es[i + 1] == 0 && es[i + 2] == 1) {
            starts.push_back(i > 0 && es[i - 1] == 0 ? i - 1 : i);
            i += 2;
        }
    std::vector<H264Frame> frames;
    H264Frame cur;
    for (size_t n = 0; n < starts.size(); ++n) {
        const size_t b = starts[n];
        const size_t e = n + 1 < starts.size() ? starts[n + 1] : es.size();
        size_t h = b;
        while (es[h] == 0)
            ++h;
        const int type = es[h + 1] & 0x1F;
        cur.data.insert(cur.data.end(), es.begin() + b, es.begin() + e);
        if (type == 5)
            cur.key = true;
        if (type == 1 || type == 5) {
            frames.push_back(std::move(cur));
            cur = {};
        }
    }
    return frames;
}

} // namespace testing_support
