#pragma once
/**
 * One answer to the LAN search: a 16-byte message header and the camera's
 * 276-byte device record (a shorter record is read as if zero-filled; bytes
 * past 276 are not read). Pure; any thread.
 */
#include "pemtrix/Pemtrix.h"

#include <cstddef>
#include <cstdint>

namespace pemtrix {

constexpr size_t kSearchRecordSize = 276;

/**
 * Decodes a datagram of `length` bytes into *out, its texts terminated.
 * False (out untouched) when the datagram is shorter than the header or its
 * length disagrees with the header's: such a datagram ends the search.
 */
bool DecodeSearchAnswer(const uint8_t* datagram, size_t length, kv_search_device_info_t* out);

} // namespace pemtrix
