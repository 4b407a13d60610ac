#pragma once
/**
 * The device's own configuration items: the payload of a DVR's set request and
 * of its replies to the get requests.
 *
 * ConfigItemBlock layout (little-endian): u32 0, u32 entry count n, u32 3,
 * n x 8-byte ConfigItemEntry, then the items' data in entry order, each of its
 * entry's data length. Readers do not check the first and third words;
 * writers put 0 and 3 there.
 */
#include <cstddef>
#include <cstdint>

/** A device configuration item id. */
using DvrItemId = uint16_t;

namespace config_items {
constexpr size_t kHeaderSize = 12;
constexpr size_t kFirstWordOffset = 0;
constexpr size_t kEntryCountOffset = 4;
constexpr size_t kFormatWordOffset = 8;
constexpr uint32_t kFirstWord = 0;
constexpr uint32_t kFormatWord = 3;
/** Entry counts of 65536 or more are refused. */
constexpr uint32_t kMaxEntries = 65535;
/** An item's data is at most this long (its length is a u16). */
constexpr size_t kMaxItemLength = 65535;
} // namespace config_items

/** One 8-byte entry: u16 item id, u16 record count, u16 data length,
 *  u16 record length (data length / record count). */
struct ConfigItemEntry {
    static constexpr size_t kSize = 8;
    static constexpr size_t kIdOffset = 0;
    static constexpr size_t kRecordCountOffset = 2;
    static constexpr size_t kDataLengthOffset = 4;
    static constexpr size_t kRecordLengthOffset = 6;

    DvrItemId id = 0;
    uint16_t recordCount = 0;
    uint16_t dataLength = 0;
    uint16_t recordLength = 0;

    static ConfigItemEntry Decode(const uint8_t* p);
    void Encode(uint8_t* p) const;
};
static_assert(ConfigItemEntry::kRecordLengthOffset + 2 == ConfigItemEntry::kSize);
