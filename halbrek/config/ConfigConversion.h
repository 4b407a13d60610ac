#pragma once
/**
 * What the version-3 conversions share: the device counts they use, the
 * contexts of an item read and of a block build, the rules by which items fill
 * public records, and bounded readers of item and block data.
 *
 * Reading: each device item with a conversion fills fields of public records.
 * A single-record item creates its record when the list is empty and
 * otherwise fills the first record of its id (dropped when there is none). A
 * per-row item creates one record per row when the list is empty and
 * otherwise fills the next row into each record of its id, in list order.
 * An item shorter than the fields a conversion reads gives zeros for the
 * missing bytes; nothing is read past an item's data.
 *
 * Building: a block conversion writes one ConfigItemBlock for its id into
 * the room left in the output, or fails (kBuildFailed) when the block lacks
 * the records it needs, the item block does not fit, or an item would be
 * longer than its 16-bit length.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "ConfigRecordList.h"
#include "config/ConfigBlockTable.h"
#include "config/ConfigItemBlockWriter.h"
#include "config/ConfigItemTable.h"

/** Device-information fields that the conversions use. */
struct ConfigDeviceCounts {
    static constexpr size_t kDeviceInfoSize = 296;
    /** The per-channel conversions handle at most this many channels. */
    static constexpr uint32_t kMaxChannels = 128;

    uint32_t channels = 0;      ///< u16 at byte 28, at most kMaxChannels
    uint32_t audioChannels = 0; ///< byte 1
    uint32_t alarmInputs = 0;   ///< byte 2
    uint32_t alarmOutputs = 0;  ///< byte 3

    /** From the 296 bytes of a device information record. */
    static ConfigDeviceCounts FromDeviceInfo(const uint8_t* info);
};

struct ItemReadContext {
    const ConfigItemTable& table;
    const ConfigItemTableEntry& entry; ///< the entry being converted
    std::span<const uint8_t> data;     ///< data of the first entry with its id
    const ConfigDeviceCounts& device;
    ConfigRecordList& records;
};

using ItemReader = void (*)(ItemReadContext&);
struct ItemConversion {
    DvrItemId id;
    ItemReader read;
};

struct BlockBuildContext {
    uint32_t id;                   ///< the block's DvrConfigId
    const ConfigBlockEntry& entry; ///< its header in the set
    std::span<const uint8_t> data; ///< its records
    const ConfigDeviceCounts& device;
    std::span<uint8_t> out; ///< room left in the output
};

constexpr size_t kBuildFailed = SIZE_MAX;
/** Bytes written to ctx.out, 0 when the id adds nothing, or kBuildFailed. */
using BlockBuilder = size_t (*)(BlockBuildContext&);
struct BlockConversion {
    uint32_t id;
    BlockBuilder build;
};

// ---- bounded reads of item data -------------------------------------------

/** Little-endian value of width bytes at off; bytes past the data read as 0. */
uint64_t ItemValue(std::span<const uint8_t> data, size_t off, size_t width);
inline uint8_t ItemU8(std::span<const uint8_t> d, size_t off) {
    return static_cast<uint8_t>(ItemValue(d, off, 1));
}
inline uint16_t ItemU16(std::span<const uint8_t> d, size_t off) {
    return static_cast<uint16_t>(ItemValue(d, off, 2));
}
inline uint32_t ItemU32(std::span<const uint8_t> d, size_t off) {
    return static_cast<uint32_t>(ItemValue(d, off, 4));
}
/** True when the data holds all width bytes at off. */
inline bool ItemHas(std::span<const uint8_t> d, size_t off, size_t width) {
    return off <= d.size() && width <= d.size() - off;
}
/** Copies up to n bytes at off into dst, as many as the data holds. */
void CopyItemBytes(uint8_t* dst, std::span<const uint8_t> data, size_t off, size_t n);
/** Copies the text of the n-byte device field at off into a public field of
 *  fieldSize bytes: up to its terminator, cut to fit with the terminator at
 *  a character boundary. */
void CopyItemText(uint8_t* field, size_t fieldSize, std::span<const uint8_t> data, size_t off,
                  size_t n);

/** Writes the text of a public field (src, srcSize bytes, up to its
 *  terminator) into a zero-filled device field of dstSize bytes, cut to fit
 *  with its terminator at a character boundary. */
void PutRecordText(uint8_t* dst, size_t dstSize, const uint8_t* src, size_t srcSize);

/** Number of the lowest set bit of v, or 255 when v is 0. */
uint8_t LowestSetBit(uint64_t v);
/** A channel number as a one-bit mask: 1 << n for n below 64; 0 for 255
 *  (none) and for every other value of 64 or more, which names no bit. */
uint64_t ChannelBit(uint8_t n);

// ---- filling records -------------------------------------------------------

/** The record a single-record item fills (see above), or null. */
uint8_t* SingleRecord(ItemReadContext& ctx, uint32_t configId, size_t recordSize);

/** Rows of rowSize bytes in the item: its entry's record count, but no more
 *  than the rows its data reaches into. */
size_t ItemRowCount(const ItemReadContext& ctx, size_t rowSize);

/** Applies the per-row rule: fill(record, row) for each row and its record. */
template <class Fill>
void ForEachRow(ItemReadContext& ctx, uint32_t configId, size_t recordSize, size_t rowSize,
                Fill fill) {
    const size_t rows = ItemRowCount(ctx, rowSize);
    auto rowData = [&](size_t r) {
        const size_t off = r * rowSize;
        const size_t n = ctx.data.size() - off < rowSize ? ctx.data.size() - off : rowSize;
        return ctx.data.subspan(off, n);
    };
    if (ctx.records.Empty()) {
        for (size_t r = 0; r < rows; ++r)
            fill(ctx.records.Add(configId, recordSize), rowData(r));
        return;
    }
    size_t r = 0;
    for (ConfigRecordList::Record& rec : ctx.records.Records()) {
        if (r >= rows)
            break;
        if (rec.id == configId)
            fill(rec.bytes.data(), rowData(r++));
    }
}

// ---- reading blocks for a build ---------------------------------------------

/** Record n of a block of records of recordSize bytes, or null when the data
 *  does not hold it. */
inline const uint8_t* BlockRecord(std::span<const uint8_t> data, size_t recordSize, size_t n) {
    if (recordSize == 0 || data.size() / recordSize <= n)
        return nullptr;
    return data.data() + n * recordSize;
}
/** True when the block holds at least n records. */
inline bool BlockHasRecords(std::span<const uint8_t> data, size_t recordSize, size_t n) {
    return recordSize != 0 && data.size() / recordSize >= n;
}
/** Record n of a block already checked with BlockHasRecords to hold it. */
inline const uint8_t* RecordAt(std::span<const uint8_t> data, size_t recordSize, size_t n) {
    return data.data() + n * recordSize;
}
/** Completes a build: the writer's length, or kBuildFailed. */
inline size_t FinishBuild(ConfigItemBlockWriter& w) {
    const size_t n = w.Finish();
    return n ? n : kBuildFailed;
}
