#pragma once
/**
 * The picture size an H.264 Annex-B stream announces in its first sequence
 * parameter set (cropping applied), so that a simulator serving a file can
 * report the real width and height. Pure: bytes in, size out. Written apart
 * from the DVR library's reader, so that each checks the other.
 */
#include <cstddef>
#include <cstdint>

namespace simcommon {

/** True with the size when a sequence parameter set is found and reads whole. */
bool H264PictureSize(const uint8_t* stream, size_t length, uint32_t* width, uint32_t* height);

} // namespace simcommon
