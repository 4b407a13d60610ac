#pragma once
/**
 * The item request lists sent with a DVR's get requests: for configuration
 * version 3, 8 bytes per item (u16 item id, six zero bytes); for a network
 * decoder, one u32 id per item. Pure code; any thread.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ConfigItemBlock.h"

namespace item_request {
constexpr size_t kEntrySizeV3 = 8;
constexpr size_t kEntrySizeDecoder = 4;
} // namespace item_request

/** Writes the version-3 list of ids; returns its length (8 per id), or -1
 *  (nothing written) when out is smaller. */
int WriteItemRequestList(std::span<const DvrItemId> ids, std::span<uint8_t> out);
/** Writes the decoder list (u32 per id); length, or -1 when out is smaller. */
int WriteDecoderItemRequestList(std::span<const uint32_t> ids, std::span<uint8_t> out);
/** Reads a version-3 list; false when its length is not a multiple of 8. */
bool ReadItemRequestList(std::span<const uint8_t> bytes, std::vector<DvrItemId>& ids);
