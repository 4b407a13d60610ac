// PTZ records: 0xD01 serial settings per channel, 0xD02 one channel's
// presets, 0xD03 one channel's cruises, 0xD04 the protocols the device offers
// (read only). Presets and cruises are device items 0xF800 + n and 0xF840 + n,
// one per channel; each such item reads as one record, and a write names its
// channel in the record.
#include <cstring>

#include "ConfigConversionRegistry.h"
#include "ConfigItemMapV3.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

using Serial = DvrPtzSerial;
using Presets = DvrPtzPresets;
using Cruises = DvrPtzCruises;
using Protocol = DvrPtzProtocol;

constexpr DvrItemId kPresetItemBase = 0xF800;
constexpr DvrItemId kCruiseItemBase = 0xF840;
constexpr DvrItemId kPtzItemEnd = 0xF880;
constexpr uint32_t kMaxPtzChannels = ConfigItemList::kMaxPtzChannels;
static_assert(kPresetItemBase + kMaxPtzChannels == kCruiseItemBase);
static_assert(kCruiseItemBase + kMaxPtzChannels == kPtzItemEnd);

// Device preset entry (40 bytes): u16 number, u16 in use, 36-byte name.
constexpr size_t kPresetEntrySize = 40;
static_assert(kPresetEntrySize == Presets::kSlotSize);
// Device cruise entry (48 bytes): u32 number, u32 point count, 36-byte name,
// u32 offset of its points from the start of the item. A point is 4 bytes.
constexpr size_t kCruiseEntrySize = 48;
constexpr size_t kCruiseNameAt = 8;
constexpr size_t kCruiseOffsetAt = 44;
constexpr size_t kDevicePointSize = 4;
constexpr size_t kProtocolRowSize = 72;

// ---- 0xD01, 0xD04 ---------------------------------------------------------------

void ReadSerial(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_PTZ_SERIAL, Serial::kSize, 4,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   rec[Serial::kEnableOffset] = ItemU8(row, 3);
                   rec[Serial::kAddressOffset] = ItemU8(row, 2);
                   PutU32(rec + Serial::kProtocolOffset, ItemU8(row, 1));
                   PutU32(rec + Serial::kBaudRateOffset, ItemU8(row, 0));
               });
}

// Records are made only into an empty list or beside records of their own
// id, so one block never mixes record sizes.
bool MayAdd(const ItemReadContext& ctx, uint32_t configId) {
    return ctx.records.Empty() || ctx.records.CountOf(configId) != 0;
}

void ReadProtocols(ItemReadContext& ctx) {
    if (!MayAdd(ctx, DVRCFG_PTZ_PROTOCOLS))
        return;
    const size_t rows = ctx.data.size() / kProtocolRowSize;
    for (size_t i = 0; i < rows; ++i)
        std::memcpy(ctx.records.Add(DVRCFG_PTZ_PROTOCOLS, Protocol::kSize),
                    ctx.data.data() + i * kProtocolRowSize, kProtocolRowSize);
}

// ---- 0xD02, 0xD03 ----------------------------------------------------------------

void ReadPresets(ItemReadContext& ctx) {
    uint8_t* rec = ctx.records.Add(DVRCFG_PTZ_PRESETS, Presets::kSize);
    PutU32(rec + Presets::kRecordSizeOffset, Presets::kSize);
    const size_t entries = ctx.data.size() / kPresetEntrySize;
    PutU32(rec + Presets::kCountOffset, static_cast<uint32_t>(entries));
    for (size_t i = 0; i < entries; ++i) {
        const auto e = ctx.data.subspan(i * kPresetEntrySize, kPresetEntrySize);
        const uint16_t number = GetU16(e.data());
        if (number >= Presets::kSlots)
            continue;
        uint8_t* slot = rec + Presets::kSlotsOffset + number * Presets::kSlotSize;
        PutU16(slot + Presets::kSlotNumberOffset, number);
        PutU16(slot + Presets::kSlotInUseOffset, GetU16(e.data() + 2) != 0 ? 1 : 0);
        CopyItemText(slot + Presets::kSlotNameOffset, Presets::kNameSize, e, 4, Presets::kNameSize);
    }
}

// Cruise entries: the entry's record count, no more than the item holds.
// Points are taken from the item's point area at each entry's offset, at
// most 32 of them and only those that lie inside the item.
void ReadCruises(ItemReadContext& ctx) {
    uint8_t* rec = ctx.records.Add(DVRCFG_PTZ_CRUISES, Cruises::kSize);
    PutU32(rec + Cruises::kRecordSizeOffset, Cruises::kSize);
    PutU32(rec + Cruises::kCountOffset, static_cast<uint32_t>(ctx.data.size() / kCruiseEntrySize));
    size_t entries = ctx.data.size() / kCruiseEntrySize;
    if (entries > ctx.entry.recordCount)
        entries = ctx.entry.recordCount;
    for (size_t i = 0; i < entries; ++i) {
        const auto e = ctx.data.subspan(i * kCruiseEntrySize, kCruiseEntrySize);
        const uint32_t number = GetU32(e.data());
        if (number >= Cruises::kSlots)
            continue;
        uint32_t points = GetU32(e.data() + 4);
        if (points > Cruises::kMaxPoints)
            points = Cruises::kMaxPoints;
        uint8_t* slot = rec + Cruises::kSlotsOffset + number * Cruises::kSlotSize;
        std::memset(slot, 0, Cruises::kSlotSize);
        PutU32(slot + Cruises::kSlotInUseOffset, 1);
        PutU32(slot + Cruises::kSlotNumberOffset, number);
        PutU32(slot + Cruises::kSlotPointCountOffset, points);
        CopyItemText(slot + Cruises::kSlotNameOffset, Cruises::kNameSize, e, kCruiseNameAt,
                     Cruises::kNameSize);
        const uint64_t at = GetU32(e.data() + kCruiseOffsetAt);
        for (uint32_t p = 0; p < points; ++p) {
            const uint64_t off = at + static_cast<uint64_t>(p) * kDevicePointSize;
            if (off > ctx.data.size() || kDevicePointSize > ctx.data.size() - off)
                break;
            const uint8_t* dp = ctx.data.data() + off;
            uint8_t* point = slot + Cruises::kSlotPointsOffset + p * Cruises::kPointSize;
            PutU32(point, dp[0]);
            PutU32(point + 4, dp[1]);
            PutU32(point + 8, GetU16(dp + 2));
        }
    }
}

// Runs on every entry after the item's own conversion, repeated ids included.
void ReadPtzSlots(ItemReadContext& ctx) {
    const DvrItemId id = ctx.entry.id;
    if (id < kPresetItemBase || id >= kPtzItemEnd)
        return;
    const uint32_t configId = id < kCruiseItemBase ? DVRCFG_PTZ_PRESETS : DVRCFG_PTZ_CRUISES;
    if (!MayAdd(ctx, configId))
        return;
    if (configId == DVRCFG_PTZ_PRESETS)
        ReadPresets(ctx);
    else
        ReadCruises(ctx);
}

const ItemConversion kPtzRecordsItems[] = {
    {0x203, ReadSerial},
    {0xFC2A, ReadProtocols},
};
const ItemConversion kPostItems[] = {
    {0, ReadPtzSlots},
};

// ---- writing ------------------------------------------------------------------------

size_t BuildSerial(BlockBuildContext& ctx) {
    const uint32_t channels = ctx.device.channels;
    if (!BlockHasRecords(ctx.data, Serial::kSize, channels > 0 ? channels : 1))
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 1);
    if (uint8_t* d = w.AddItem(0x203, static_cast<uint16_t>(channels), channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n) {
            const uint8_t* rec = RecordAt(ctx.data, Serial::kSize, n);
            d[4 * n] = static_cast<uint8_t>(GetU32(rec + Serial::kBaudRateOffset));
            d[4 * n + 1] = static_cast<uint8_t>(GetU32(rec + Serial::kProtocolOffset));
            d[4 * n + 2] = rec[Serial::kAddressOffset];
            d[4 * n + 3] = rec[Serial::kEnableOffset];
        }
    return FinishBuild(w);
}

// The channel a preset or cruise write names: below the device's channels
// and the 64 item ids of each kind, or the write is refused.
bool WriteChannel(const BlockBuildContext& ctx, const uint8_t* rec, size_t offset,
                  uint32_t& channel) {
    channel = GetU32(rec + offset);
    return channel < ctx.device.channels && channel < kMaxPtzChannels;
}

size_t BuildPresets(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Presets::kSize, 0);
    uint32_t channel = 0;
    if (!rec || !WriteChannel(ctx, rec, Presets::kChannelOffset, channel))
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 1);
    if (uint8_t* d = w.AddItem(static_cast<DvrItemId>(kPresetItemBase + channel), Presets::kSlots,
                               Presets::kSlots * kPresetEntrySize, kPresetEntrySize))
        for (uint32_t s = 0; s < Presets::kSlots; ++s) {
            const uint8_t* slot = rec + Presets::kSlotsOffset + s * Presets::kSlotSize;
            uint8_t* e = d + s * kPresetEntrySize;
            PutU16(e, GetU16(slot + Presets::kSlotNumberOffset));
            PutU16(e + 2, GetU16(slot + Presets::kSlotInUseOffset));
            PutRecordText(e + 4, Presets::kNameSize, slot + Presets::kSlotNameOffset,
                          Presets::kNameSize);
        }
    return FinishBuild(w);
}

// The cruises in use, in slot order, at most the record's count of them;
// each with at most 32 points.
size_t BuildCruises(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Cruises::kSize, 0);
    uint32_t channel = 0;
    if (!rec || !WriteChannel(ctx, rec, Cruises::kChannelOffset, channel))
        return kBuildFailed;
    const uint32_t limit = GetU32(rec + Cruises::kCountOffset);
    const uint8_t* used[Cruises::kSlots];
    uint32_t points[Cruises::kSlots];
    uint32_t cruises = 0;
    size_t totalPoints = 0;
    for (uint32_t s = 0; s < Cruises::kSlots && cruises < limit; ++s) {
        const uint8_t* slot = rec + Cruises::kSlotsOffset + s * Cruises::kSlotSize;
        if (GetU32(slot + Cruises::kSlotInUseOffset) == 0)
            continue;
        uint32_t n = GetU32(slot + Cruises::kSlotPointCountOffset);
        if (n > Cruises::kMaxPoints)
            n = Cruises::kMaxPoints;
        used[cruises] = slot;
        points[cruises] = n;
        totalPoints += n;
        ++cruises;
    }
    const size_t length = cruises * kCruiseEntrySize + totalPoints * kDevicePointSize;
    if (length > config_items::kMaxItemLength)
        return kBuildFailed;
    const uint16_t length16 = static_cast<uint16_t>(length);
    ConfigItemBlockWriter w(ctx.out, 1);
    if (uint8_t* d = w.AddItem(static_cast<DvrItemId>(kCruiseItemBase + channel),
                               static_cast<uint16_t>(cruises), length, length16)) {
        size_t at = cruises * kCruiseEntrySize;
        for (uint32_t c = 0; c < cruises; ++c) {
            const uint8_t* slot = used[c];
            uint8_t* e = d + c * kCruiseEntrySize;
            PutU32(e, GetU32(slot + Cruises::kSlotNumberOffset));
            PutU32(e + 4, points[c]);
            PutRecordText(e + kCruiseNameAt, Cruises::kNameSize, slot + Cruises::kSlotNameOffset,
                          Cruises::kNameSize);
            PutU32(e + kCruiseOffsetAt, static_cast<uint32_t>(at));
            for (uint32_t p = 0; p < points[c]; ++p) {
                const uint8_t* point = slot + Cruises::kSlotPointsOffset + p * Cruises::kPointSize;
                uint8_t* dp = d + at + p * kDevicePointSize;
                dp[0] = point[0];
                dp[1] = point[4];
                PutU16(dp + 2, static_cast<uint16_t>(GetU32(point + 8)));
            }
            at += points[c] * kDevicePointSize;
        }
    }
    return FinishBuild(w);
}

const BlockConversion kPtzRecordsBlocks[] = {
    {DVRCFG_PTZ_SERIAL, BuildSerial},
    {DVRCFG_PTZ_PRESETS, BuildPresets},
    {DVRCFG_PTZ_CRUISES, BuildCruises},
};

} // namespace

std::span<const ItemConversion> PtzItemConversions() {
    return kPtzRecordsItems;
}
std::span<const BlockConversion> PtzBlockConversions() {
    return kPtzRecordsBlocks;
}
std::span<const ItemConversion> PtzPostItemConversions() {
    return kPostItems;
}
