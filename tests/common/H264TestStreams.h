#pragma once
// H.264 test streams for tests and benchmarks: encoded with ffmpeg/libx264 at
// run time from one of its test patterns, read back, and cut into access
// units with libavcodec's own parser.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

namespace testing_support {

/** One access unit (a picture with the SPS/PPS/SEI before it). */
struct H264AccessUnit {
    std::vector<uint8_t> data;
    bool key = false;
};

/** Encodes `frames` pictures of the lavfi pattern `source` ("testsrc",
 *  "testsrc2") at 25 fps as yuv420p into the raw Annex B file `file`.
 *  `x264Options` are the encoder options (e.g. "-preset ultrafast -bf 0 -g 5").
 *  True when ffmpeg exits with 0. */
bool EncodeH264File(const std::filesystem::path& file, const std::string& source, int width,
                    int height, int frames, const std::string& x264Options);

/** The whole file; empty when it cannot be read. */
std::vector<uint8_t> ReadFileBytes(const std::filesystem::path& path);

/** Cuts an Annex B byte stream into access units with libavcodec's parser. */
std::vector<H264AccessUnit> ParseH264AccessUnits(const std::vector<uint8_t>& bytes);

} // namespace testing_support
