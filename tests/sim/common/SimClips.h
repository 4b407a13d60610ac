#pragma once
/**
 * The test pattern the simulators stream when no file is given, as H.264
 * Annex-B clips made once per size with ffmpeg/libx264 and kept in a cache
 * folder ($ORVO_SIM_CLIP_DIR, else the build tree's sim_clips/).
 *
 * The picture: four quadrants (top left red, top right green, bottom left
 * blue, bottom right light grey) under a yellow box over the middle half in
 * each direction, so the centre of any window showing it is yellow and its
 * corners tell the orientation; a small moving ffmpeg test picture sits in
 * the top-left quadrant so that consecutive frames differ. 50 frames at 25
 * frames per second, a key frame (with its parameter sets) every 25, no
 * B-frames. Colours are those drawn; a decoded picture is within a few
 * levels of them (compare with a tolerance, e.g. 40 per component).
 * Thread-safe; making a clip takes a few seconds, later calls return at once.
 */
#include <cstdint>
#include <string>
#include <vector>

namespace simcommon {

struct PatternColour {
    uint8_t r, g, b;
};

constexpr PatternColour kPatternCentre{0xE0, 0xC0, 0x20};      // yellow
constexpr PatternColour kPatternTopLeft{0xC0, 0x20, 0x20};     // red
constexpr PatternColour kPatternTopRight{0x20, 0xA0, 0x20};    // green
constexpr PatternColour kPatternBottomLeft{0x20, 0x40, 0xC0};  // blue
constexpr PatternColour kPatternBottomRight{0xE0, 0xE0, 0xE0}; // light grey

constexpr int kPatternFrames = 50;
constexpr int kPatternGop = 25;

/** The cached clip of this size (even numbers from 16 to 1920), made first if
 *  needed; empty when ffmpeg could not make it. */
std::string PatternClipPath(uint32_t width, uint32_t height);

/** The clip's bytes; empty when it cannot be made or read. */
std::vector<uint8_t> PatternClip(uint32_t width, uint32_t height);

/** The folder the clips are kept in. */
std::string PatternClipFolder();

/** A stream a simulator serves: the Annex-B bytes of the file at path, or of
 *  the pattern clip of width x height when path is empty, with the picture
 *  size its sequence parameter set announces. False with a message when
 *  there is no such stream. */
struct SimStream {
    std::vector<uint8_t> bytes;
    std::string file;
    uint32_t width = 0;
    uint32_t height = 0;
};
bool LoadSimStream(const std::string& path, uint32_t width, uint32_t height, SimStream* out,
                   std::string* error);

} // namespace simcommon
