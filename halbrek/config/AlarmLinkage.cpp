/*
 * Alarm linkage settings pass through here in both directions between the device's config item
 * rows and fixed-layout records. Each table reader gives ForEachRow a record size, a device row
 * width and a lambda that fills part of one record from one row. Each builder first checks that
 * the input block holds enough records, then adds items to a ConfigItemBlockWriter and returns the
 * result of FinishBuild. The three readers of handling records each write only their own field, so
 * one record is completed by several calls. Both directions must agree on offsets, slot widths and
 * the keepHigh choice, or a setting changes when it is read and written back.
 */
#include "AlarmLinkage.h"

#include <cstring>
#include <utility>

#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

using platform::os::GetU32;
using platform::os::PutU32;
using platform::os::PutU64;

namespace alarm_linkage {

namespace {

using Ptz = DvrPtzLinkageEntry;
using Handling = DvrAlarmHandling;

// Device entry bytes: a preset sets byte 2 (numbers at 0 and 1), a patrol
// byte 5 (number at 4), a pattern byte 6 (number at 7).
constexpr size_t kPresetFlag = 2;
constexpr size_t kPresetNumber = 0;
constexpr size_t kPresetSecond = 1;
constexpr size_t kPatrolFlag = 5;
constexpr size_t kPatrolNumber = 4;
constexpr size_t kPatternFlag = 6;
constexpr size_t kPatternNumber = 7;

constexpr size_t kMaskBytes = 8; // a 64-bit channel mask

} // namespace

// The flags are tested in the order preset, patrol, pattern, and the first one set wins, because
// an entry holds a single action. Device bytes 5, 9, 1, 0, 3, 1, 0, 0 become a preset with numbers
// 5 and 9; the patrol 3 is dropped.
void PtzEntryFromDevice(uint8_t* entry, std::span<const uint8_t> device) {
    // Clearing first leaves the second number zero for patrols and patterns, and the whole entry
    // zero when no flag is set.
    std::memset(entry, 0, Ptz::kSize);
    if (ItemU8(device, kPresetFlag) != 0) {
        entry[Ptz::kTypeOffset] = Ptz::kPreset;
        entry[Ptz::kNumberOffset] = ItemU8(device, kPresetNumber);
        entry[Ptz::kSecondNumberOffset] = ItemU8(device, kPresetSecond);
    } else if (ItemU8(device, kPatrolFlag) != 0) {
        entry[Ptz::kTypeOffset] = Ptz::kPatrol;
        entry[Ptz::kNumberOffset] = ItemU8(device, kPatrolNumber);
    } else if (ItemU8(device, kPatternFlag) != 0) {
        entry[Ptz::kTypeOffset] = Ptz::kPattern;
        entry[Ptz::kNumberOffset] = ItemU8(device, kPatternNumber);
    }
}

// The inverse of PtzEntryFromDevice: at most one flag is set, always as 1, and a type that is none
// of the three gives an all-zero entry, which reads back as no linkage.
void DeviceFromPtzEntry(uint8_t* device, const uint8_t* entry) {
    std::memset(device, 0, kPtzDeviceEntrySize);
    switch (entry[Ptz::kTypeOffset]) {
    case Ptz::kPreset:
        device[kPresetFlag] = 1;
        device[kPresetNumber] = entry[Ptz::kNumberOffset];
        device[kPresetSecond] = entry[Ptz::kSecondNumberOffset];
        break;
    case Ptz::kPatrol:
        device[kPatrolFlag] = 1;
        device[kPatrolNumber] = entry[Ptz::kNumberOffset];
        break;
    case Ptz::kPattern:
        device[kPatternFlag] = 1;
        device[kPatternNumber] = entry[Ptz::kNumberOffset];
        break;
    default:
        break;
    }
}

void ReadPtzTable(ItemReadContext& ctx, uint32_t configId) {
    const size_t channels = ctx.device.channels;
    ForEachRow(ctx, configId, channels * Ptz::kSize, channels * kPtzDeviceEntrySize,
               [channels](uint8_t* rec, std::span<const uint8_t> row) {
                   for (size_t c = 0; c < channels; ++c) {
                       // A row may end before the last channel, and subspan or first past the end
                       // is undefined, so both are guarded. With two and a half entries in the
                       // row, channels 0 and 1 get full spans, channel 2 a half one and later
                       // channels an empty one.
                       const size_t off = c * kPtzDeviceEntrySize;
                       const auto device =
                           off < row.size() ? row.subspan(off) : std::span<const uint8_t>{};
                       PtzEntryFromDevice(rec + c * Ptz::kSize,
                                          device.first(device.size() < kPtzDeviceEntrySize
                                                           ? device.size()
                                                           : kPtzDeviceEntrySize));
                   }
               });
}

size_t BuildPtzTable(BlockBuildContext& ctx, DvrItemId item, uint32_t rows) {
    const size_t channels = ctx.device.channels;
    const size_t recordSize = channels * Ptz::kSize;
    // Zero rows are accepted here and give an item with no entries; the other builders ask for at
    // least one record.
    if (rows > 0 && !BlockHasRecords(ctx.data, recordSize, rows))
        return kBuildFailed;
    // Rows and channels are flattened into one run of entries: with 16 channels, entry 35 is
    // channel 3 of row 2.
    const size_t entries = static_cast<size_t>(rows) * channels;
    // The item's count is 16 bits wide; 4096 rows of 16 channels make 65536 entries, which the
    // cast below would turn into 0.
    if (entries > UINT16_MAX)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 1);
    // Past 65535 bytes the writer refuses the item and the build fails.
    if (uint8_t* d = w.AddItem(item, static_cast<uint16_t>(entries), entries * kPtzDeviceEntrySize,
                               kPtzDeviceEntrySize))
        for (size_t e = 0; e < entries; ++e)
            DeviceFromPtzEntry(d + e * kPtzDeviceEntrySize, ctx.data.data() + e * Ptz::kSize);
    return FinishBuild(w);
}

// The eight mask bytes are copied in device order, without conversion; recordSize must cover
// offset plus eight.
void ReadMaskRows(ItemReadContext& ctx, uint32_t configId, size_t recordSize, size_t offset) {
    ForEachRow(ctx, configId, recordSize, kMaskBytes,
               [offset](uint8_t* rec, std::span<const uint8_t> row) {
                   CopyItemBytes(rec + offset, row, 0, kMaskBytes);
               });
}

size_t BuildTriggers(BlockBuildContext& ctx, DvrItemId recordItem, DvrItemId snapItem,
                     uint32_t rows) {
    using T = DvrAlarmTriggers;
    if (!BlockHasRecords(ctx.data, T::kSize, rows > 0 ? rows : 1))
        return kBuildFailed;
    const uint16_t n = static_cast<uint16_t>(rows);
    ConfigItemBlockWriter w(ctx.out, 2);
    const std::pair<DvrItemId, size_t> items[] = {{recordItem, T::kRecordMaskOffset},
                                                  {snapItem, T::kSnapMaskOffset}};
    // Both masks come from the same trigger record, but each goes out as an item of its own with
    // one mask per row.
    for (const auto& [id, offset] : items)
        if (uint8_t* d = w.AddItem(id, n, rows * kMaskBytes, kMaskBytes))
            for (uint32_t r = 0; r < rows; ++r)
                std::memcpy(d + r * kMaskBytes, RecordAt(ctx.data, T::kSize, r) + offset,
                            kMaskBytes);
    return FinishBuild(w);
}

// Only the first byte of the four-byte row carries the value; BuildHandling writes it back to the
// same place.
void ReadHandlingByte(ItemReadContext& ctx, uint32_t configId, size_t offset) {
    ForEachRow(
        ctx, configId, Handling::kSize, 4,
        [offset](uint8_t* rec, std::span<const uint8_t> row) { rec[offset] = ItemU8(row, 0); });
}

// The full-screen channel is the lowest set bit of any of the 64: the channel
// may lie past the row count of a per-input item, and a bit search bounded by
// the rows would read a linked channel as none and erase it on the next write.
void ReadFullScreen(ItemReadContext& ctx, uint32_t configId) {
    ForEachRow(ctx, configId, Handling::kSize, kMaskBytes,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   // Only one channel is kept: a mask with bits 3 and 40 set yields the channel of
                   // bit 3, and bit 40 is gone on the next write.
                   rec[Handling::kFullScreenOffset] = LowestSetBit(ItemValue(row, 0, 8));
               });
}

void ReadOutputMask(ItemReadContext& ctx, uint32_t configId, bool keepHigh) {
    ForEachRow(ctx, configId, Handling::kSize, kMaskBytes,
               [keepHigh](uint8_t* rec, std::span<const uint8_t> row) {
                   PutU32(rec + Handling::kOutputMaskOffset, ItemU32(row, 0));
                   // Without keepHigh the upper word is written as zero, not left alone, so the
                   // record never shows outputs above the low 32.
                   PutU32(rec + Handling::kOutputMaskOffset + 4, keepHigh ? ItemU32(row, 4) : 0);
               });
}

size_t BuildHandling(BlockBuildContext& ctx, uint32_t rows, const HandlingItem (&items)[4],
                     bool keepHigh) {
    if (!BlockHasRecords(ctx.data, Handling::kSize, rows > 0 ? rows : 1))
        return kBuildFailed;
    const uint16_t n16 = static_cast<uint16_t>(rows);
    ConfigItemBlockWriter w(ctx.out, 4);
    for (const HandlingItem& item : items) {
        // The two mask fields take eight-byte slots and the two byte fields four, so 16 rows need
        // 128 or 64 bytes.
        const bool wide =
            item.field == HandlingField::kOutputs || item.field == HandlingField::kFullScreen;
        const size_t width = wide ? kMaskBytes : 4;
        uint8_t* d = w.AddItem(item.id, n16, rows * width, static_cast<uint16_t>(width));
        if (!d)
            continue;
        for (uint32_t r = 0; r < rows; ++r) {
            const uint8_t* rec = RecordAt(ctx.data, Handling::kSize, r);
            uint8_t* slot = d + r * width;
            switch (item.field) {
            case HandlingField::kBuzzer:
                slot[0] = rec[Handling::kBuzzerOffset];
                break;
            case HandlingField::kMail:
                slot[0] = rec[Handling::kMailOffset];
                break;
            case HandlingField::kFullScreen:
                PutU64(slot, ChannelBit(rec[Handling::kFullScreenOffset]));
                break;
            case HandlingField::kOutputs: {
                // The upper word is held in 64 bits because shifting a 32-bit value by 32 is
                // undefined. Low word 5 and high word 1 give 0x100000005 with keepHigh, and 5
                // without it.
                const uint64_t high = keepHigh ? GetU32(rec + Handling::kOutputMaskOffset + 4) : 0;
                PutU64(slot, GetU32(rec + Handling::kOutputMaskOffset) | high << 32);
                break;
            }
            }
        }
    }
    return FinishBuild(w);
}

} // namespace alarm_linkage
