// Encoding, recording, schedule and snapshot records: 0x401/0x402 stream
// capabilities, 0x403-0x405 stream settings, 0x501 recording capabilities,
// 0x502 recording settings, the weekly schedules (0x503-0x505, 0x802, 0x902),
// 0x1001 snapshot capabilities and 0x1002 snapshot settings.
#include <cstring>
#include <utility>

#include "ConfigConversionRegistry.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

using Caps = DvrStreamCaps;
using Stream = DvrStreamSettings;
using Rec = DvrRecordSettings;
using Snap = DvrSnapshotSettings;

constexpr uint32_t kSecondsPerDay = 86400;
constexpr size_t kStreamRowSize = 12; // device row of items 0x401 and 0x402

} // namespace

/** Highest frame rate from the device's value: (value + 2) / 5 for kind 1,
 *  (value + 3) / 6 otherwise, at least 1 (and at most 255, the field's range). */
uint32_t FrameRateFromDevice(uint32_t value, uint32_t kind) {
    // The sum is taken in 64 bits because a value near the 32-bit limit would wrap: 0xFFFFFFFF + 2
    // would become 1 and give rate 1 instead of the cap 255. The added 2 or 3 rounds to the
    // nearest rate: for kind 1, 123 gives 125 / 5 = 25 and 122 gives 24; for other kinds, 150
    // gives 153 / 6 = 25.
    const uint64_t v = value;
    uint64_t rate = kind == 1 ? (v + 2) / 5 : (v + 3) / 6;
    if (rate == 0)
        rate = 1;
    return static_cast<uint32_t>(rate > 255 ? 255 : rate);
}

namespace {

// ---- stream capabilities --------------------------------------------------------

// The first capability item makes the record (resolutions and both frame
// rates) when there is none yet; otherwise it only sets the resolutions.
template <uint32_t Cfg> void ReadCapsFirst(ItemReadContext& ctx) {
    // Both frame rates are written only in this branch, so they are filled only if this item is
    // read while the list is still empty. Rate 1 comes from the word at 16 and the other from the
    // word at 8, each with its own divisor.
    if (ctx.records.Empty()) {
        uint8_t* rec = ctx.records.Add(Cfg, Caps::kSize);
        PutU16(rec + Caps::kResolutionMaskOffset, ItemU16(ctx.data, 0));
        rec[Caps::kMaxFrameRate1Offset] =
            static_cast<uint8_t>(FrameRateFromDevice(ItemU32(ctx.data, 16), 1));
        rec[Caps::kMaxFrameRateOtherOffset] =
            static_cast<uint8_t>(FrameRateFromDevice(ItemU32(ctx.data, 8), 2));
    } else if (uint8_t* rec = ctx.records.First(Cfg)) {
        // First returns null when the list holds only records of other ids; the item is then
        // ignored.
        PutU16(rec + Caps::kResolutionMaskOffset, ItemU16(ctx.data, 0));
    }
}
template <uint32_t Cfg> void ReadCapsModes(ItemReadContext& ctx) {
    // A null from SingleRecord means that there is no record to fill, and the item is passed over.
    if (uint8_t* rec = SingleRecord(ctx, Cfg, Caps::kSize))
        PutU16(rec + Caps::kEncodeModeMaskOffset, ItemU16(ctx.data, 0));
}
template <uint32_t Cfg> void ReadCapsFourth(ItemReadContext& ctx) {
    if (uint8_t* rec = SingleRecord(ctx, Cfg, Caps::kSize)) {
        PutU16(rec + Caps::kCapsAOffset, ItemU16(ctx.data, 0));
        // The two fields come from separate 32-bit words, at 0 and 4, of which only the low halves
        // are kept.
        PutU16(rec + Caps::kCapsBOffset, ItemU16(ctx.data, 4));
    }
}

// ---- stream settings --------------------------------------------------------------

void StreamFromRow(uint8_t* rec, std::span<const uint8_t> row) {
    // The first four settings are single bytes in the device row and 16-bit fields in the record.
    PutU16(rec + Stream::kResolutionOffset, ItemU8(row, 0));
    PutU16(rec + Stream::kFrameRateOffset, ItemU8(row, 1));
    PutU16(rec + Stream::kEncodeModeOffset, ItemU8(row, 2));
    PutU16(rec + Stream::kQualityOffset, ItemU8(row, 3));
    // The bitrates take four bytes each in the row; the record keeps the low 16 bits, so bytes 6,
    // 7, 10 and 11 are not read.
    PutU16(rec + Stream::kMinBitrateOffset, ItemU16(row, 4));
    PutU16(rec + Stream::kMaxBitrateOffset, ItemU16(row, 8));
}
// Inverse of StreamFromRow; both must agree on the row layout, or a setting that is read and
// written back lands in another field. The caller provides 12 writable bytes.
void RowFromStream(uint8_t* row, const uint8_t* rec) {
    row[0] = static_cast<uint8_t>(GetU16(rec + Stream::kResolutionOffset));
    row[1] = static_cast<uint8_t>(GetU16(rec + Stream::kFrameRateOffset));
    row[2] = static_cast<uint8_t>(GetU16(rec + Stream::kEncodeModeOffset));
    row[3] = static_cast<uint8_t>(GetU16(rec + Stream::kQualityOffset));
    // Written as 32 bits so that the upper half of each bitrate word is zero.
    PutU32(row + 4, GetU16(rec + Stream::kMinBitrateOffset));
    PutU32(row + 8, GetU16(rec + Stream::kMaxBitrateOffset));
}

// Rows of item 0x401 read as 0x403 records (also when 0x404 was asked for);
// rows of item 0x402 as 0x405 records.
template <uint32_t Cfg> void ReadStreamRows(ItemReadContext& ctx) {
    ForEachRow(ctx, Cfg, Stream::kSize, kStreamRowSize, StreamFromRow);
}

// ---- recording --------------------------------------------------------------------

void ReadRecordCaps(ItemReadContext& ctx) {
    if (uint8_t* rec = SingleRecord(ctx, DVRCFG_RECORD_CAPS, DvrRecordCaps::kSize))
        PutU16(rec + DvrRecordCaps::kMaxPreAlarmOffset, ItemU16(ctx.data, 0));
}

// Items 0x301, 0x305 and 0x306 each fill one byte of the same recording records, from the first
// byte of a 4-byte row. Offset is a template parameter so that each instantiation is a plain
// function for the item table and the lambda needs no capture.
template <uint32_t Offset> void ReadRecordByte(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_RECORD_SETTINGS, Rec::kSize, 4,
               [](uint8_t* rec, std::span<const uint8_t> row) { rec[Offset] = ItemU8(row, 0); });
}
// As ReadRecordByte, for fields of 16 bits: the upper half of each 4-byte row is dropped.
template <uint32_t Offset> void ReadRecordWord(ItemReadContext& ctx) {
    ForEachRow(
        ctx, DVRCFG_RECORD_SETTINGS, Rec::kSize, 4,
        [](uint8_t* rec, std::span<const uint8_t> row) { PutU16(rec + Offset, ItemU16(row, 0)); });
}
// The device keeps the expiry time in seconds, the record in days.
void ReadExpiry(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_RECORD_SETTINGS, Rec::kSize, 4,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   // Part days are dropped: 2592000 s gives 30 days, 100000 s gives 1 and anything
                   // under 86400 s gives 0. The largest 32-bit value gives 49710 days.
                   const uint32_t days = ItemU32(row, 0) / kSecondsPerDay;
                   PutU16(rec + Rec::kExpireDaysOffset,
                          static_cast<uint16_t>(days > UINT16_MAX ? UINT16_MAX : days));
               });
}

// ---- schedules ----------------------------------------------------------------------

template <uint32_t Cfg> void ReadSchedule(ItemReadContext& ctx) {
    // Record and device row have the same size and layout, so a schedule passes through byte for
    // byte, and the builders below can copy it back the same way.
    ForEachRow(ctx, Cfg, DvrSchedule::kSize, DvrSchedule::kSize,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   CopyItemBytes(rec, row, 0, DvrSchedule::kSize);
               });
}

// ---- snapshots ------------------------------------------------------------------------

// Each list holds at most six values; an item with more is cut to its first six.
template <uint32_t List> void ReadSnapshotList(ItemReadContext& ctx) {
    using SC = DvrSnapshotCaps;
    if (uint8_t* rec = SingleRecord(ctx, DVRCFG_SNAPSHOT_CAPS, SC::kSize)) {
        // The four lists lie one after another in a single record, and List picks the one that
        // this item fills.
        uint8_t* list = rec + List * SC::kListSize;
        // The count follows from the item's length, and a trailing part of a value is dropped: 10
        // bytes give 2 values. 28 bytes give 7, which is cut to 6 to stay within the list.
        size_t count = ctx.data.size() / 4;
        if (count > SC::kMaxValues)
            count = SC::kMaxValues;
        // A list starts with its count, so value i goes to 4 + 4 * i.
        PutU32(list, static_cast<uint32_t>(count));
        for (size_t i = 0; i < count; ++i)
            PutU32(list + 4 + 4 * i, ItemU32(ctx.data, 4 * i));
    }
}

// Items 0x405 to 0x408 each fill one 32-bit field of the same snapshot records.
template <uint32_t Offset> void ReadSnapshotValue(ItemReadContext& ctx) {
    ForEachRow(
        ctx, DVRCFG_SNAPSHOT, Snap::kSize, 4,
        [](uint8_t* rec, std::span<const uint8_t> row) { PutU32(rec + Offset, ItemU32(row, 0)); });
}

// Maps device item ids to their readers. Item ids and public ids are separate number spaces that
// overlap: item 0x501 is a weekly schedule here, while public id 0x501 is the recording
// capabilities. Several items may share one record, so a reader must write only its own fields and
// leave the others alone.
const ItemConversion kEncodingRecordsItems[] = {
    {0xFC1B, ReadCapsFirst<DVRCFG_MAIN_STREAM_CAPS>},
    {0xFC1D, ReadCapsModes<DVRCFG_MAIN_STREAM_CAPS>},
    {0xFC1E, ReadCapsFourth<DVRCFG_MAIN_STREAM_CAPS>},
    {0xFC1F, ReadCapsFirst<DVRCFG_SUB_STREAM_CAPS>},
    {0xFC21, ReadCapsModes<DVRCFG_SUB_STREAM_CAPS>},
    {0xFC22, ReadCapsFourth<DVRCFG_SUB_STREAM_CAPS>},
    {0x401, ReadStreamRows<DVRCFG_MAIN_STREAM>},
    {0x402, ReadStreamRows<DVRCFG_SUB_STREAM>},
    {0xFC1A, ReadRecordCaps},
    {0x301, ReadRecordByte<Rec::kRecordVideoOffset>},
    {0x302, ReadRecordWord<Rec::kPreAlarmOffset>},
    {0x303, ReadRecordWord<Rec::kPostAlarmOffset>},
    {0x304, ReadExpiry},
    {0x305, ReadRecordByte<Rec::kRecordAudioOffset>},
    {0x306, ReadRecordByte<Rec::kItem306Offset>},
    {0x501, ReadSchedule<DVRCFG_SCHEDULE_RECORD_PLAN>},
    {0x502, ReadSchedule<DVRCFG_MOTION_RECORD_PLAN>},
    {0x503, ReadSchedule<DVRCFG_SENSOR_RECORD_PLAN>},
    {0x504, ReadSchedule<DVRCFG_ALARM_INPUT_SCHEDULE>},
    {0x506, ReadSchedule<DVRCFG_MOTION_SCHEDULE>},
    {0xFC37, ReadSnapshotList<0>},
    {0xFC38, ReadSnapshotList<1>},
    {0xFC39, ReadSnapshotList<2>},
    {0xFC3A, ReadSnapshotList<3>},
    {0x405, ReadSnapshotValue<Snap::kCountOffset>},
    {0x406, ReadSnapshotValue<Snap::kResolutionOffset>},
    {0x407, ReadSnapshotValue<Snap::kQualityOffset>},
    {0x408, ReadSnapshotValue<Snap::kIntervalOffset>},
};

// ---- writing ------------------------------------------------------------------------

// 0x401/0x402: one stream-settings row built from the one record.
template <DvrItemId Item> size_t BuildStreamCapsRow(BlockBuildContext& ctx) {
    // The input is measured and read as stream settings although the id names capabilities, so a
    // capabilities record from the readers above is not the input expected here.
    const uint8_t* rec = BlockRecord(ctx.data, Stream::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 1);
    if (uint8_t* d = w.AddItem(Item, 1, kStreamRowSize, kStreamRowSize))
        RowFromStream(d, rec);
    return FinishBuild(w);
}

// Writes one row per channel, with record n going to row n; 16 channels make an item of 192 bytes.
template <DvrItemId Item> size_t BuildStreamRows(BlockBuildContext& ctx) {
    const uint32_t channels = ctx.device.channels;
    // Checked once for all channels, so the RecordAt calls in the loop need no test of their own.
    // A device with 0 channels must still supply one record.
    if (!BlockHasRecords(ctx.data, Stream::kSize, channels > 0 ? channels : 1))
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 1);
    if (uint8_t* d = w.AddItem(Item, 1, channels * kStreamRowSize, kStreamRowSize))
        for (uint32_t n = 0; n < channels; ++n)
            RowFromStream(d + n * kStreamRowSize, RecordAt(ctx.data, Stream::kSize, n));
    return FinishBuild(w);
}

// Spreads each recording record over six items, one per field, undoing what the 0x301 to 0x306
// readers gather. All items index the records by channel number.
size_t BuildRecordSettings(BlockBuildContext& ctx) {
    const uint32_t channels = ctx.device.channels;
    const uint32_t audio = ctx.device.audioChannels;
    // The audio item may need more records than the video items: with 4 channels and 8 audio
    // channels, 8 records are required, and records 4 to 7 supply only their audio byte.
    const uint32_t needed = channels > audio ? channels : audio;
    if (!BlockHasRecords(ctx.data, Rec::kSize, needed > 0 ? needed : 1))
        return kBuildFailed;
    // Does no checking of its own; n must stay below needed, which the loops keep by stopping at
    // channels or audio.
    auto rec = [&](uint32_t n) { return RecordAt(ctx.data, Rec::kSize, n); };
    // Six is the number of AddItem calls below; keep the two in step when adding an item.
    ConfigItemBlockWriter w(ctx.out, 6);
    const uint16_t ch = static_cast<uint16_t>(channels);
    // When AddItem returns null the fill is skipped, and FinishBuild still supplies the result.
    // Only the first byte of each 4-byte row is set here.
    if (uint8_t* d = w.AddItem(0x301, ch, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            d[4 * n] = rec(n)[Rec::kRecordVideoOffset];
    if (uint8_t* d = w.AddItem(0x302, ch, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            PutU32(d + 4 * n, GetU16(rec(n) + Rec::kPreAlarmOffset));
    if (uint8_t* d = w.AddItem(0x303, ch, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            PutU32(d + 4 * n, GetU16(rec(n) + Rec::kPostAlarmOffset));
    if (uint8_t* d = w.AddItem(0x304, ch, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n) {
            // Days to seconds; 65535 days do not fit 32 bits, so the value is capped.
            const uint64_t s =
                static_cast<uint64_t>(GetU16(rec(n) + Rec::kExpireDaysOffset)) * kSecondsPerDay;
            // 30 days give 2592000 s. 50000 days would give 4320000000 s, above the 32-bit limit
            // of 4294967295, so the cap is written; ReadExpiry turns that back into 49710 days.
            PutU32(d + 4 * n, static_cast<uint32_t>(s > UINT32_MAX ? UINT32_MAX : s));
        }
    // Sized and looped by the audio channel count, unlike the other five items.
    if (uint8_t* d = w.AddItem(0x305, static_cast<uint16_t>(audio), audio * 4, 4))
        for (uint32_t n = 0; n < audio; ++n)
            d[4 * n] = rec(n)[Rec::kRecordAudioOffset];
    if (uint8_t* d = w.AddItem(0x306, ch, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            d[4 * n] = rec(n)[Rec::kItem306Offset];
    return FinishBuild(w);
}

// Per-channel schedules: one item of channels x 1344 bytes. Past 48 channels
// that exceeds the item's 16-bit length and the writer refuses the build.
template <DvrItemId Item> size_t BuildChannelSchedules(BlockBuildContext& ctx) {
    const uint32_t channels = ctx.device.channels;
    if (!BlockHasRecords(ctx.data, DvrSchedule::kSize, channels > 0 ? channels : 1))
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 1);
    // 48 channels take 64512 bytes, within a 16-bit length of at most 65535; 49 would take 65856.
    // The records lie back to back in the device's own layout, so one copy moves them all, and
    // those beyond the channel count are not sent.
    if (uint8_t* d = w.AddItem(Item, 1, static_cast<size_t>(channels) * DvrSchedule::kSize,
                               DvrSchedule::kSize))
        std::memcpy(d, ctx.data.data(), static_cast<size_t>(channels) * DvrSchedule::kSize);
    return FinishBuild(w);
}

// Sends one schedule whatever the channel count; further records in the block are ignored.
template <DvrItemId Item> size_t BuildSingleSchedule(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, DvrSchedule::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 1);
    if (uint8_t* d = w.AddItem(Item, 1, DvrSchedule::kSize, DvrSchedule::kSize))
        std::memcpy(d, rec, DvrSchedule::kSize);
    return FinishBuild(w);
}

// Every channel is written with channel 0's snapshot settings.
size_t BuildSnapshot(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Snap::kSize, 0);
    if (!rec)
        return kBuildFailed;
    const uint32_t channels = ctx.device.channels;
    // Pairs each item with the record field it carries, matching the ReadSnapshotValue entries in
    // the item table; a change to one side needs the same change in the other.
    const std::pair<DvrItemId, uint32_t> items[] = {{0x405, Snap::kCountOffset},
                                                    {0x406, Snap::kResolutionOffset},
                                                    {0x407, Snap::kQualityOffset},
                                                    {0x408, Snap::kIntervalOffset}};
    ConfigItemBlockWriter w(ctx.out, 4);
    // With 4 channels each item is 16 bytes and holds the one value four times.
    for (const auto& [item, offset] : items)
        if (uint8_t* d = w.AddItem(item, 1, channels * 4, 4))
            for (uint32_t n = 0; n < channels; ++n)
                PutU32(d + 4 * n, GetU32(rec + offset));
    return FinishBuild(w);
}

// Maps public ids to their builders. The recording and snapshot capabilities have readers above
// but no entry here. The stream capability ids share items 0x401 and 0x402 with the stream
// settings, but send a single row instead of one per channel.
const BlockConversion kEncodingRecordsBlocks[] = {
    {DVRCFG_MAIN_STREAM_CAPS, BuildStreamCapsRow<0x401>},
    {DVRCFG_SUB_STREAM_CAPS, BuildStreamCapsRow<0x402>},
    {DVRCFG_MAIN_STREAM, BuildStreamRows<0x401>},
    {DVRCFG_SUB_STREAM, BuildStreamRows<0x402>},
    {DVRCFG_RECORD_SETTINGS, BuildRecordSettings},
    {DVRCFG_SCHEDULE_RECORD_PLAN, BuildChannelSchedules<0x501>},
    {DVRCFG_MOTION_RECORD_PLAN, BuildChannelSchedules<0x502>},
    {DVRCFG_SENSOR_RECORD_PLAN, BuildChannelSchedules<0x503>},
    {DVRCFG_ALARM_INPUT_SCHEDULE, BuildSingleSchedule<0x504>},
    {DVRCFG_MOTION_SCHEDULE, BuildSingleSchedule<0x506>},
    {DVRCFG_SNAPSHOT, BuildSnapshot},
};

} // namespace

// The span views a constant table with static storage, so it stays valid for as long as the
// program runs.
std::span<const ItemConversion> EncodingItemConversions() {
    return kEncodingRecordsItems;
}
std::span<const BlockConversion> EncodingBlockConversions() {
    return kEncodingRecordsBlocks;
}
