#pragma once
/**
 * Splits an H.264 Annex-B byte stream into access units, one per coded
 * picture, as the decoding library takes them (one DECODE_DecodeOneFrame
 * call per frame). NAL units are found at their start codes (00 00 01, or
 * 00 00 00 01) and kept with their start codes. Parameter sets, SEI and
 * delimiters go with the slice that follows them; a slice whose
 * first_mb_in_slice is 0 starts a new picture. Bytes before the first start
 * code and non-VCL units after the last slice are dropped. Pure: bytes in,
 * units out.
 */
#include <cstdint>
#include <span>
#include <vector>

namespace video_grid {

struct AccessUnit {
    std::vector<uint8_t> bytes; // NAL units of one picture, with their start codes
    bool keyFrame = false;      // holds an IDR slice
};

std::vector<AccessUnit> SplitAccessUnits(std::span<const uint8_t> stream);

} // namespace video_grid
