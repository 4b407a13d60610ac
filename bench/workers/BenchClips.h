#pragma once
// H.264 clips for the live-path benchmarks, made with ffmpeg/libx264 into a
// temporary folder at run time (no B-frames, parameter sets repeated in
// front of every key frame, as a DVR sends them).
#include "H264Frames.h"

#include <filesystem>
#include <string>
#include <vector>

namespace workers_bench {

/** `seconds` of lavfi testsrc at 25 fps, a key frame every 25 frames, at
 *  `bitrate` (ffmpeg units, e.g. "2M") constant bit rate. Empty on failure;
 *  the Annex-B file stays at *file for the ffmpeg cross-check. */
std::vector<dvrsim::H264Frame> MakeTestClip(const std::filesystem::path& dir, const char* name,
                                            int width, int height, int seconds, const char* bitrate,
                                            std::filesystem::path* file);

/** 256 key frames; frame n shows n as 8 vertical black/white stripes, the
 *  most significant bit on the left (see ReadStamp). Empty on failure. */
std::vector<dvrsim::H264Frame> MakeStampClip(const std::filesystem::path& dir, int width,
                                             int height);

/** The stamp of a picture at (x, y, w, h) in 0xFFRRGGBB pixels; -1 when the
 *  three rows sampled disagree or a stripe is neither dark nor light. */
int ReadStamp(const uint32_t* pixels, int32_t stride, int32_t x, int32_t y, int32_t w, int32_t h);

} // namespace workers_bench
