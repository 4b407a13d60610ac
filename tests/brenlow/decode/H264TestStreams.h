#pragma once
// H.264 test streams made with ffmpeg/libx264 at test time, split into access
// units, with ffmpeg's own decode of the same file as the reference, and the
// reference YUY2 and BMP bytes computed from it by the integer formulas.
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "brenlow/BitmapInfoHeader.h"
#include "common/H264TestStreams.h"

namespace brenlow_test {

using AccessUnit = testing_support::H264AccessUnit;

struct TestStream {
    uint32_t width = 0; // encoded (and declared) size
    uint32_t height = 0;
    std::vector<AccessUnit> units;
    std::vector<uint8_t> reference; // ffmpeg's yuv420p decode, frames back to back
    size_t FrameBytes() const { return static_cast<size_t>(width) * height * 3 / 2; }
    size_t FrameCount() const { return reference.size() / FrameBytes(); }
    const uint8_t* Frame(size_t i) const { return reference.data() + i * FrameBytes(); }
};

/** A stream of frames pictures with a key frame every gop; cached per process. */
const TestStream& GetStream(uint32_t width, uint32_t height, int frames = 6, int gop = 3);

/** Splits an Annex B byte stream into access units (libavcodec's parser). */
std::vector<AccessUnit> SplitAccessUnits(const std::vector<uint8_t>& bytes);

/** YUY2 of the top-left outWidth x outHeight of reference frame i. */
std::vector<uint8_t> ReferenceYuy2(const TestStream& s, size_t i, uint32_t outWidth,
                                   uint32_t outHeight);
/** BMP pixel rows (bottom first, padded to 4) of the top-left part of frame i. */
std::vector<uint8_t> ReferenceBgr(const TestStream& s, size_t i, uint32_t outWidth,
                                  uint32_t outHeight);
/** The BT.601 16.16 formula for one pixel, written out without tables. */
void FormulaBgr(int y, int u, int v, uint8_t* bgr);

/** An "H264" input format of that size. */
BITMAPINFOHEADER H264Format(uint32_t width, uint32_t height, uint16_t bitCount = 16);

std::vector<uint8_t> ReadFile(const std::filesystem::path& path);
/** Runs a shell command; true when it exits with 0. */
bool Run(const std::string& command);

} // namespace brenlow_test
