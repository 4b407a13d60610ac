// Alarm-input and motion-detection records: 0x801 alarm inputs, 0x803-0x805
// and 0x903-0x905 their linkage, 0x901 motion detection (also written as
// 0xA01). The schedules 0x802 and 0x902 are weekly schedule records, read and
// written with the encoding group. Rows are inputs (device information byte 2)
// or channels.
#include <cstring>
#include <utility>

#include "AlarmLinkage.h"
#include "ConfigConversionRegistry.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

using namespace alarm_linkage;
using Input = DvrAlarmInput;
using Handling = DvrAlarmHandling;
using Triggers = DvrAlarmTriggers;
using Motion = DvrMotion;

// A delay of 0xFFFF (no end) is kept by the device as 0xFFFFFFFF.
constexpr uint16_t kEndlessDelay = 0xFFFF;
// Only BuildInputs needs this value. On reading, the low 16 bits of 0xFFFFFFFF are already 0xFFFF,
// so ReadInputDelay has no special case for it.
constexpr uint32_t kEndlessDelayDevice = 0xFFFFFFFFu;

// Device row of item 0x902 (648 bytes): u32, u16, u16, then the area.
constexpr size_t kMotionRowSize = 648;
// The area starts after the u32 and the two u16 fields, 4 + 2 + 2 = 8 bytes, and 8 + 640 gives the
// 648-byte row. ReadMotionArea and BuildMotion both rely on these sizes, so a change here alters
// both directions.
constexpr size_t kMotionAreaAt = 8;
constexpr size_t kMotionAreaSize = 640;
static_assert(kMotionAreaAt + kMotionAreaSize == kMotionRowSize);

// ---- 0x801 ----------------------------------------------------------------------

template <uint32_t Offset> void ReadInputByte(ItemReadContext& ctx) {
    // Takes only byte 0 of each 4-byte row; the other three bytes do not reach the record.
    // BuildInputs puts the byte back at the same place, 4 * n.
    ForEachRow(ctx, DVRCFG_ALARM_INPUT, Input::kSize, 4,
               [](uint8_t* rec, std::span<const uint8_t> row) { rec[Offset] = ItemU8(row, 0); });
}
void ReadInputName(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_ALARM_INPUT, Input::kSize, Input::kNameSize,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   CopyItemText(rec + Input::kNameOffset, Input::kNameSize, row, 0, row.size());
               });
}
void ReadInputDelay(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_ALARM_INPUT, Input::kSize, 4,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   // Keeps the low half of the u32: 30 stays 30, and the endless 0xFFFFFFFF
                   // becomes the public 0xFFFF.
                   PutU16(rec + Input::kDelayOffset, ItemU16(row, 0));
               });
}

// ---- linkage of alarm inputs (0x803-0x805) and motion (0x903-0x905) ------------------

template <uint32_t Cfg, uint32_t Offset> void ReadByte(ItemReadContext& ctx) {
    // The conversion table calls its functions with the context alone, so the record id and the
    // field offset are bound as template arguments. The same holds for the other templates below.
    ReadHandlingByte(ctx, Cfg, Offset);
}
// Item 0x809 is a switch: any value but 0 reads as on.
void ReadInputMail(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_ALARM_INPUT_HANDLING, Handling::kSize, 4,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   // The whole u32 is tested, not its low byte: 0x00000100 reads as 1 although its
                   // low byte is 0.
                   rec[Handling::kMailOffset] = ItemU32(row, 0) != 0 ? 1 : 0;
               });
}
template <uint32_t Cfg> void ReadFullScreenOf(ItemReadContext& ctx) {
    ReadFullScreen(ctx, Cfg);
}
template <uint32_t Cfg> void ReadOutputsOf(ItemReadContext& ctx) {
    // With keepHigh false the u32 at 8 of the handling record is set to 0. The two handling builds
    // below pass false as well, so only the low 32 outputs travel in either direction.
    ReadOutputMask(ctx, Cfg, false);
}
template <uint32_t Cfg, uint32_t Offset> void ReadMaskOf(ItemReadContext& ctx) {
    // Two items share one trigger record, each filling its own 8 bytes at Offset, so the record
    // and snapshot masks can be converted independently of each other.
    ReadMaskRows(ctx, Cfg, Triggers::kSize, Offset);
}
template <uint32_t Cfg> void ReadPtzOf(ItemReadContext& ctx) {
    ReadPtzTable(ctx, Cfg);
}

// ---- 0x901 --------------------------------------------------------------------------

void ReadMotionOn(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_MOTION, Motion::kSize, 4,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   // The byte is copied as it is, not reduced to 0 or 1 as ReadInputMail does.
                   rec[Motion::kEnableOffset] = ItemU8(row, 0);
               });
}
void ReadMotionArea(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_MOTION, Motion::kSize, kMotionRowSize,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   // Row layout: sensitivity in bytes 0-3, columns in 4-5, rows in 6-7, then the
                   // area from 8. BuildMotion writes the same offsets, so the two must change
                   // together.
                   PutU32(rec + Motion::kSensitivityOffset, ItemU32(row, 0));
                   PutU16(rec + Motion::kColumnsOffset, ItemU16(row, 4));
                   PutU16(rec + Motion::kRowsOffset, ItemU16(row, 6));
                   CopyItemBytes(rec + Motion::kAreaOffset, row, kMotionAreaAt, kMotionAreaSize);
               });
}
void ReadMotionDelay(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_MOTION, Motion::kSize, 4,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   PutU16(rec + Motion::kDelayOffset, ItemU16(row, 0));
               });
}

// Device item ids and public record ids are separate numberings that overlap: item 0x803 carries
// an input's name, while record 0x803 belongs to the linkage. Several items may fill one record,
// as 0x801 to 0x804 do for the alarm input, so each function writes just its own fields.
const ItemConversion kAlarmRecordsItems[] = {
    {0x801, ReadInputByte<Input::kEnableOffset>},
    {0x802, ReadInputByte<Input::kTypeOffset>},
    {0x803, ReadInputName},
    {0x804, ReadInputDelay},
    {0x805, ReadByte<DVRCFG_ALARM_INPUT_HANDLING, Handling::kBuzzerOffset>},
    {0x806, ReadOutputsOf<DVRCFG_ALARM_INPUT_HANDLING>},
    {0x808, ReadFullScreenOf<DVRCFG_ALARM_INPUT_HANDLING>},
    {0x809, ReadInputMail},
    {0x807, ReadMaskOf<DVRCFG_ALARM_INPUT_TRIGGERS, Triggers::kRecordMaskOffset>},
    {0x80E, ReadMaskOf<DVRCFG_ALARM_INPUT_TRIGGERS, Triggers::kSnapMaskOffset>},
    {0x80D, ReadPtzOf<DVRCFG_ALARM_INPUT_PTZ>},
    {0x901, ReadMotionOn},
    {0x902, ReadMotionArea},
    {0x903, ReadMotionDelay},
    {0x904, ReadOutputsOf<DVRCFG_MOTION_HANDLING>},
    {0x906, ReadFullScreenOf<DVRCFG_MOTION_HANDLING>},
    {0x907, ReadByte<DVRCFG_MOTION_HANDLING, Handling::kMailOffset>},
    {0x90C, ReadByte<DVRCFG_MOTION_HANDLING, Handling::kBuzzerOffset>},
    {0x905, ReadMaskOf<DVRCFG_MOTION_TRIGGERS, Triggers::kRecordMaskOffset>},
    {0x90D, ReadMaskOf<DVRCFG_MOTION_TRIGGERS, Triggers::kSnapMaskOffset>},
    {0x909, ReadPtzOf<DVRCFG_MOTION_PTZ>},
};

// ---- writing --------------------------------------------------------------------------

size_t BuildInputs(BlockBuildContext& ctx) {
    const uint32_t inputs = ctx.device.alarmInputs;
    // Even with no inputs, one record is demanded. The check has to stay ahead of the loops below,
    // because they use rec(n) without testing it.
    if (!BlockHasRecords(ctx.data, Input::kSize, inputs > 0 ? inputs : 1))
        return kBuildFailed;
    auto rec = [&](uint32_t n) { return RecordAt(ctx.data, Input::kSize, n); };
    const uint16_t n16 = static_cast<uint16_t>(inputs);
    // The 4 is the number of items added below; adding or removing an AddItem call means changing
    // it too.
    ConfigItemBlockWriter w(ctx.out, 4);
    if (uint8_t* d = w.AddItem(0x801, n16, inputs * 4, 4))
        for (uint32_t n = 0; n < inputs; ++n)
            d[4 * n] = rec(n)[Input::kEnableOffset];
    if (uint8_t* d = w.AddItem(0x802, n16, inputs * 4, 4))
        for (uint32_t n = 0; n < inputs; ++n)
            d[4 * n] = rec(n)[Input::kTypeOffset];
    if (uint8_t* d = w.AddItem(0x803, n16, inputs * Input::kNameSize, Input::kNameSize))
        for (uint32_t n = 0; n < inputs; ++n)
            PutRecordText(d + n * Input::kNameSize, Input::kNameSize, rec(n) + Input::kNameOffset,
                          Input::kNameSize);
    if (uint8_t* d = w.AddItem(0x804, n16, inputs * 4, 4))
        for (uint32_t n = 0; n < inputs; ++n) {
            const uint16_t delay = GetU16(rec(n) + Input::kDelayOffset);
            // 0xFFFF is widened to 0xFFFFFFFF by hand, since plain widening would send 65535 as an
            // ordinary delay. Other values go out unchanged, so 30 becomes 0x0000001E.
            PutU32(d + 4 * n, delay == kEndlessDelay ? kEndlessDelayDevice : delay);
        }
    return FinishBuild(w);
}

size_t BuildInputHandling(BlockBuildContext& ctx) {
    // BuildHandling writes the items in this order, which here follows ascending item ids. The
    // field beside each id selects the encoding, so an id must stay paired with the field its read
    // function fills.
    static const HandlingItem kOrder[4] = {{0x805, HandlingField::kBuzzer},
                                           {0x806, HandlingField::kOutputs},
                                           {0x808, HandlingField::kFullScreen},
                                           {0x809, HandlingField::kMail}};
    return BuildHandling(ctx, ctx.device.alarmInputs, kOrder, false);
}
size_t BuildMotionHandling(BlockBuildContext& ctx) {
    // The motion ids run in another field order than the alarm-input ones: outputs come first and
    // the buzzer last, as 0x90C. That is why the two builds cannot share one table.
    static const HandlingItem kOrder[4] = {{0x904, HandlingField::kOutputs},
                                           {0x906, HandlingField::kFullScreen},
                                           {0x907, HandlingField::kMail},
                                           {0x90C, HandlingField::kBuzzer}};
    return BuildHandling(ctx, ctx.device.channels, kOrder, false);
}

size_t BuildInputTriggers(BlockBuildContext& ctx) {
    // The record item comes first and the snapshot item second. Both are DvrItemId, so swapping
    // them would compile and exchange the two masks.
    return BuildTriggers(ctx, 0x807, 0x80E, ctx.device.alarmInputs);
}
size_t BuildMotionTriggers(BlockBuildContext& ctx) {
    return BuildTriggers(ctx, 0x905, 0x90D, ctx.device.channels);
}
size_t BuildInputPtz(BlockBuildContext& ctx) {
    // One row per input, each with 8 bytes for every channel: 16 inputs on a 16-channel device
    // make 16 x 16 x 8 = 2048 bytes.
    return BuildPtzTable(ctx, 0x80D, ctx.device.alarmInputs);
}
size_t BuildMotionPtz(BlockBuildContext& ctx) {
    // Rows and entries are both channels here, so the item grows with the square: 90 channels need
    // 64800 bytes, while 91 need 66248, past the 65535 limit, and the build fails.
    return BuildPtzTable(ctx, 0x909, ctx.device.channels);
}

// Past 101 channels the area item would pass 65535 bytes; the writer then
// refuses the build.
size_t BuildMotion(BlockBuildContext& ctx) {
    const uint32_t channels = ctx.device.channels;
    if (!BlockHasRecords(ctx.data, Motion::kSize, channels > 0 ? channels : 1))
        return kBuildFailed;
    auto rec = [&](uint32_t n) { return RecordAt(ctx.data, Motion::kSize, n); };
    const uint16_t n16 = static_cast<uint16_t>(channels);
    ConfigItemBlockWriter w(ctx.out, 3);
    if (uint8_t* d = w.AddItem(0x901, n16, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            d[4 * n] = rec(n)[Motion::kEnableOffset];
    // 101 channels take 101 x 648 = 65448 bytes and still fit the item; 102 would take 66096.
    if (uint8_t* d =
            w.AddItem(0x902, n16, static_cast<size_t>(channels) * kMotionRowSize, kMotionRowSize))
        for (uint32_t n = 0; n < channels; ++n) {
            // Mirrors ReadMotionArea field by field. The four writes cover all 648 bytes of the
            // row, so nothing in it depends on what the buffer held before.
            uint8_t* row = d + n * kMotionRowSize;
            PutU32(row, GetU32(rec(n) + Motion::kSensitivityOffset));
            PutU16(row + 4, GetU16(rec(n) + Motion::kColumnsOffset));
            PutU16(row + 6, GetU16(rec(n) + Motion::kRowsOffset));
            std::memcpy(row + kMotionAreaAt, rec(n) + Motion::kAreaOffset, kMotionAreaSize);
        }
    if (uint8_t* d = w.AddItem(0x903, n16, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            PutU32(d + 4 * n, GetU16(rec(n) + Motion::kDelayOffset));
    return FinishBuild(w);
}

// Both motion ids lead to BuildMotion, which writes items 0x901 to 0x903 whichever id the block
// carries. Reading goes one way only: those items fill DVRCFG_MOTION records.
const BlockConversion kAlarmRecordsBlocks[] = {
    {DVRCFG_ALARM_INPUT, BuildInputs},
    {DVRCFG_ALARM_INPUT_HANDLING, BuildInputHandling},
    {DVRCFG_ALARM_INPUT_TRIGGERS, BuildInputTriggers},
    {DVRCFG_ALARM_INPUT_PTZ, BuildInputPtz},
    {DVRCFG_MOTION, BuildMotion},
    {DVRCFG_ALARM_A01, BuildMotion},
    {DVRCFG_MOTION_HANDLING, BuildMotionHandling},
    {DVRCFG_MOTION_TRIGGERS, BuildMotionTriggers},
    {DVRCFG_MOTION_PTZ, BuildMotionPtz},
};

} // namespace

// The returned span points at a constant table with static lifetime, so callers may keep it.
std::span<const ItemConversion> AlarmItemConversions() {
    return kAlarmRecordsItems;
}
std::span<const BlockConversion> AlarmBlockConversions() {
    return kAlarmRecordsBlocks;
}
