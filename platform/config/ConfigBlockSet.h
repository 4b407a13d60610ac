#pragma once
/**
 * The block set: a framed list of public blocks.
 *
 * Layout (little-endian): u32 12, u32 block count n, u32 format word,
 * n x 12-byte ConfigBlockHeader, then the data of the blocks (without their
 * headers) in header order, each of its header's data length.
 *
 * The format word is 3 in the sets handed to a DVR configuration parser and
 * 20101123 in the local configuration file; readers do not check it.
 */
#include <cstddef>
#include <cstdint>

namespace config_set {
constexpr size_t kHeaderSize = 12;
constexpr size_t kFirstWordOffset = 0;
constexpr size_t kBlockCountOffset = 4;
constexpr size_t kFormatWordOffset = 8;
/** First word of every set. */
constexpr uint32_t kFirstWord = 12;
/** Format word of the sets exchanged with a DVR's configuration parser. */
constexpr uint32_t kFormatWordDvr = 3;
/** Format word of the local configuration file. */
constexpr uint32_t kFormatWordLocalFile = 20101123;
/** Block counts of 65536 or more are refused: entries are counted in 16 bits. */
constexpr uint32_t kMaxEntries = 65535;
} // namespace config_set
