// Video-loss, alarm-output and exception records: 0xB02-0xB04 video-loss
// linkage per channel, the single-record alarm sets 0xA03 and 0xA04, 0xC01
// alarm outputs, 0xC03 alarm-output settings and the exception alarms
// 0x1100-0x1102. 0xA01, 0xA02, 0xB01, 0xC02 and 0xC04 have no device items.
#include <cstring>

#include "AlarmLinkage.h"
#include "ConfigConversionRegistry.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;
using platform::os::PutU64;

namespace {

using namespace alarm_linkage;
using Handling = DvrAlarmHandling;
using Triggers = DvrAlarmTriggers;
using Output = DvrAlarmOutput;
using OutputSet = DvrAlarmOutputSettings;
using Exception = DvrExceptionAlarm;

// ---- 0xB02-0xB04 video loss ---------------------------------------------------------

void ReadLossBuzzer(ItemReadContext& ctx) {
    ReadHandlingByte(ctx, DVRCFG_VIDEO_LOSS_HANDLING, Handling::kBuzzerOffset);
}
void ReadLossMail(ItemReadContext& ctx) {
    ReadHandlingByte(ctx, DVRCFG_VIDEO_LOSS_HANDLING, Handling::kMailOffset);
}
void ReadLossFullScreen(ItemReadContext& ctx) {
    ReadFullScreen(ctx, DVRCFG_VIDEO_LOSS_HANDLING);
}
// Video loss keeps both halves of the output mask.
void ReadLossOutputs(ItemReadContext& ctx) {
    ReadOutputMask(ctx, DVRCFG_VIDEO_LOSS_HANDLING, true);
}
// 0xA02 and 0xA0A fill two fields of the same trigger records, so this reader and the next pass
// the same id and size and differ in the offset alone.
void ReadLossRecordMask(ItemReadContext& ctx) {
    ReadMaskRows(ctx, DVRCFG_VIDEO_LOSS_TRIGGERS, Triggers::kSize, Triggers::kRecordMaskOffset);
}
void ReadLossSnapMask(ItemReadContext& ctx) {
    ReadMaskRows(ctx, DVRCFG_VIDEO_LOSS_TRIGGERS, Triggers::kSize, Triggers::kSnapMaskOffset);
}
void ReadLossPtz(ItemReadContext& ctx) {
    ReadPtzTable(ctx, DVRCFG_VIDEO_LOSS_PTZ);
}

// ---- 0xA03, 0xA04: single items, one record each ---------------------------------------

void ReadA03Outputs(ItemReadContext& ctx) {
    // A null record means the item cannot be stored, and it is then skipped without an error. The
    // mask is moved as two 32-bit words, so all 8 bytes of the field are set from item bytes 0 to
    // 7.
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_ALARM_A03, Handling::kSize)) {
        PutU32(r + Handling::kOutputMaskOffset, ItemU32(ctx.data, 0));
        PutU32(r + Handling::kOutputMaskOffset + 4, ItemU32(ctx.data, 4));
    }
}
// One body serves three table rows: the template argument picks the field, and each instance
// writes a single byte of the shared record, leaving the fields set by the other items alone.
template <uint32_t Offset> void ReadA03Byte(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_ALARM_A03, Handling::kSize))
        r[Offset] = ItemU8(ctx.data, 0);
}
template <uint32_t Offset> void ReadA04Mask(ItemReadContext& ctx) {
    // The 8 mask bytes are copied as they come, with no conversion to a number.
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_ALARM_A04, Triggers::kSize))
        CopyItemBytes(r + Offset, ctx.data, 0, 8);
}

// ---- 0xC01, 0xC03 alarm outputs ---------------------------------------------------------

// 0xC01 always reads as one record per alarm output of the device: rows past
// the outputs are dropped, outputs without a row stay zero.
template <class Fill> void ForEachOutput(ItemReadContext& ctx, size_t rowSize, Fill fill) {
    const size_t outputs = ctx.device.alarmOutputs;
    // Records are made just once, when the list is still empty. Whichever of 0x703 and 0x704 comes
    // first creates them and the other finds them in place, so the two items may arrive in either
    // order.
    if (ctx.records.Empty())
        for (size_t n = 0; n < outputs; ++n)
            ctx.records.Add(DVRCFG_ALARM_OUTPUT, Output::kSize);
    const size_t rows = ItemRowCount(ctx, rowSize);
    size_t r = 0;
    for (ConfigRecordList::Record& rec : ctx.records.Records()) {
        // Stops at whichever runs out first. With 4 outputs and 6 rows, rows 4 and 5 are dropped;
        // with 4 outputs and 2 rows, records 2 and 3 are not touched.
        if (r >= rows || r >= outputs)
            break;
        // A record of another id is passed over without using up a row, so r counts output records
        // and not positions in the list.
        if (rec.id != DVRCFG_ALARM_OUTPUT)
            continue;
        // A last row that is cut short is handed on at its real length: with 4-byte rows and 10
        // bytes of data, row 2 starts at 8 and gets 2 bytes. The subtraction is unsigned, so it
        // relies on the row count never naming a row that starts past the end of the data.
        const size_t off = r * rowSize;
        const size_t n = ctx.data.size() - off < rowSize ? ctx.data.size() - off : rowSize;
        fill(rec.bytes.data(), ctx.data.subspan(off, n));
        ++r;
    }
}
void ReadOutputNames(ItemReadContext& ctx) {
    ForEachOutput(ctx, Output::kNameSize, [](uint8_t* rec, std::span<const uint8_t> row) {
        // The length passed is that of the row, which can be less than the name size when the item
        // ends early.
        CopyItemText(rec + Output::kNameOffset, Output::kNameSize, row, 0, row.size());
    });
}
void ReadOutputWord(ItemReadContext& ctx) {
    // Rows are 4 bytes apart on the device, but the record field holds 16 bits, so the last two
    // bytes of each row are not kept.
    ForEachOutput(ctx, 4, [](uint8_t* rec, std::span<const uint8_t> row) {
        PutU16(rec + Output::kWord2Offset, ItemU16(row, 0));
    });
}

void ReadOutputSettingsByte(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_ALARM_OUTPUT_SETTINGS, OutputSet::kSize))
        r[OutputSet::kByte0Offset] = ItemU8(ctx.data, 0);
}
// Fills the same single record as 0x701 but a different field, so neither item disturbs the other.
void ReadOutputSettingsWord(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_ALARM_OUTPUT_SETTINGS, OutputSet::kSize))
        PutU16(r + OutputSet::kWord2Offset, ItemU16(ctx.data, 0));
}

// ---- 0x1100-0x1102 exceptions ---------------------------------------------------------

// All three read into a record with the id 0x1100.
template <uint32_t Offset, size_t Width> void ReadException(ItemReadContext& ctx) {
    // Width is both the number of item bytes taken and the size of the field written, so it must
    // match the field at Offset: 8 for the output mask, 4 for the others.
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_DISK_FULL_ALARM, Exception::kSize))
        CopyItemBytes(r + Offset, ctx.data, 0, Width);
}

// Maps each device item to the reader that stores it. The exception items come in triples (0xF01,
// 0xF04 and 0xF07 each start one) that land on the same three offsets, because the record has no
// separate place for each exception.
const ItemConversion kOtherAlarmRecordsItems[] = {
    {0xA01, ReadLossOutputs},
    {0xA03, ReadLossFullScreen},
    {0xA04, ReadLossMail},
    {0xA09, ReadLossBuzzer},
    {0xA02, ReadLossRecordMask},
    {0xA0A, ReadLossSnapMask},
    {0xA06, ReadLossPtz},
    {0xB01, ReadA03Outputs},
    {0xB03, ReadA03Byte<Handling::kFullScreenOffset>},
    {0xB05, ReadA03Byte<Handling::kMailOffset>},
    {0xB07, ReadA03Byte<Handling::kBuzzerOffset>},
    {0xB09, ReadA04Mask<Triggers::kSnapMaskOffset>},
    {0xB02, ReadA04Mask<Triggers::kRecordMaskOffset>},
    {0x703, ReadOutputNames},
    {0x704, ReadOutputWord},
    {0x701, ReadOutputSettingsByte},
    {0x702, ReadOutputSettingsWord},
    {0x11B, ReadException<Exception::kDiskSizeOffset, 4>},
    {0xF01, ReadException<Exception::kVoiceOffset, 4>},
    {0xF02, ReadException<Exception::kOutputMaskOffset, 8>},
    {0xF03, ReadException<Exception::kMailOffset, 4>},
    {0xF04, ReadException<Exception::kVoiceOffset, 4>},
    {0xF05, ReadException<Exception::kOutputMaskOffset, 8>},
    {0xF06, ReadException<Exception::kMailOffset, 4>},
    {0xF07, ReadException<Exception::kVoiceOffset, 4>},
    {0xF08, ReadException<Exception::kOutputMaskOffset, 8>},
    {0xF09, ReadException<Exception::kMailOffset, 4>},
};

// ---- writing --------------------------------------------------------------------------

// The video-loss output mask is written whole: the read keeps its high half.
size_t BuildLossHandling(BlockBuildContext& ctx) {
    // These are the item ids that the read table maps to the video-loss handling fields, each
    // paired with the field it carries. An id changed here must change there too.
    static const HandlingItem kOrder[4] = {{0xA01, HandlingField::kOutputs},
                                           {0xA03, HandlingField::kFullScreen},
                                           {0xA04, HandlingField::kMail},
                                           {0xA09, HandlingField::kBuzzer}};
    return BuildHandling(ctx, ctx.device.channels, kOrder, true);
}
size_t BuildLossTriggers(BlockBuildContext& ctx) {
    // 0xA02 carries the record mask and 0xA0A the snapshot mask, as in the read table; swapping
    // the two arguments would exchange the masks.
    return BuildTriggers(ctx, 0xA02, 0xA0A, ctx.device.channels);
}
size_t BuildLossPtz(BlockBuildContext& ctx) {
    return BuildPtzTable(ctx, 0xA06, ctx.device.channels);
}

// 0xA03 is written in the device's per-channel form, from one 12-byte record
// per channel: outputs (low half), full-screen byte, mail and buzzer.
size_t BuildA03(BlockBuildContext& ctx) {
    const uint32_t channels = ctx.device.channels;
    // At least one record is asked for even when the device has no channels, so an empty block
    // fails instead of giving an empty set. The check comes before the writer exists and covers
    // each index used below, which is why rec(n) is not tested again.
    if (!BlockHasRecords(ctx.data, Handling::kSize, channels > 0 ? channels : 1))
        return kBuildFailed;
    auto rec = [&](uint32_t n) { return RecordAt(ctx.data, Handling::kSize, n); };
    const uint16_t n16 = static_cast<uint16_t>(channels);
    // The 4 is the number of AddItem calls that follow; adding or removing an item means changing
    // it too.
    ConfigItemBlockWriter w(ctx.out, 4);
    // AddItem takes the id, the row count, the total bytes and the bytes per row. If it returns
    // null, this item is not filled, the later ones are still tried, and the result is left to
    // FinishBuild.
    if (uint8_t* d = w.AddItem(0xB01, n16, channels * 8, 8))
        for (uint32_t n = 0; n < channels; ++n)
            PutU64(d + 8 * n, GetU32(rec(n) + Handling::kOutputMaskOffset));
    // Rows are 8 bytes wide here but carry one byte of data; the other seven stay as AddItem
    // supplied them.
    if (uint8_t* d = w.AddItem(0xB03, n16, channels * 8, 8))
        for (uint32_t n = 0; n < channels; ++n)
            d[8 * n] = rec(n)[Handling::kFullScreenOffset];
    if (uint8_t* d = w.AddItem(0xB04, n16, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            d[4 * n] = rec(n)[Handling::kMailOffset];
    if (uint8_t* d = w.AddItem(0xB07, n16, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            d[4 * n] = rec(n)[Handling::kBuzzerOffset];
    return FinishBuild(w);
}

// The signed decimal number that a text field of n bytes spells (leading
// blanks, an optional sign, digits up to the first other byte), as a 32-bit
// value that saturates, widened with its sign to 64 bits.
int64_t FieldNumber(const uint8_t* p, size_t n) {
    // Each step tests i against n first, since the field may fill all its bytes and have no
    // terminator.
    size_t i = 0;
    while (i < n && (p[i] == ' ' || p[i] == '\t'))
        ++i;
    bool negative = false;
    // One sign at most is consumed. In "+-5" the minus is then the first non-digit, so the result
    // is 0, as it is for a field with no digits.
    if (i < n && (p[i] == '-' || p[i] == '+'))
        negative = p[i++] == '-';
    int64_t v = 0;
    for (; i < n && p[i] >= '0' && p[i] <= '9'; ++i) {
        v = v * 10 + (p[i] - '0');
        // Clamping inside the loop keeps v small enough that the next multiplication cannot
        // overflow, however many digits follow. The limit is 2147483648, one above INT32_MAX, so
        // that the most negative 32-bit value can still be reached.
        if (v > INT32_MAX + int64_t{1})
            v = INT32_MAX + int64_t{1};
    }
    v = negative ? -v : v;
    // Only the positive side needs this last cut: "2147483648" becomes 2147483647, while
    // "-2147483648" is already in range and stays.
    if (v > INT32_MAX)
        v = INT32_MAX;
    return v;
}

// 0xA04 is written per channel from 32-byte records: each row the number
// that the text of its slot spells.
size_t BuildA04(BlockBuildContext& ctx) {
    const uint32_t channels = ctx.device.channels;
    if (!BlockHasRecords(ctx.data, Triggers::kSize, channels > 0 ? channels : 1))
        return kBuildFailed;
    const uint16_t n16 = static_cast<uint16_t>(channels);
    // Pairs each item with the slot it is taken from, so one loop writes both; the writer's item
    // count of 2 below matches the length of this list.
    const std::pair<DvrItemId, uint32_t> items[] = {{0xB02, Triggers::kRecordMaskOffset},
                                                    {0xB09, Triggers::kSnapMaskOffset}};
    ConfigItemBlockWriter w(ctx.out, 2);
    for (const auto& [id, offset] : items)
        if (uint8_t* d = w.AddItem(id, n16, channels * 8, 8))
            for (uint32_t n = 0; n < channels; ++n)
                PutU64(d + 8 * n,
                       static_cast<uint64_t>(FieldNumber(
                           RecordAt(ctx.data, Triggers::kSize, n) + offset, Triggers::kMaskSize)));
    return FinishBuild(w);
}

size_t BuildOutputs(BlockBuildContext& ctx) {
    const uint32_t outputs = ctx.device.alarmOutputs;
    // As for the per-channel blocks, one record is required even with no outputs, and the check
    // must come before rec(n) is used.
    if (!BlockHasRecords(ctx.data, Output::kSize, outputs > 0 ? outputs : 1))
        return kBuildFailed;
    auto rec = [&](uint32_t n) { return RecordAt(ctx.data, Output::kSize, n); };
    const uint16_t n16 = static_cast<uint16_t>(outputs);
    ConfigItemBlockWriter w(ctx.out, 2);
    if (uint8_t* d = w.AddItem(0x703, n16, outputs * Output::kNameSize, Output::kNameSize))
        for (uint32_t n = 0; n < outputs; ++n)
            PutRecordText(d + n * Output::kNameSize, Output::kNameSize,
                          rec(n) + Output::kNameOffset, Output::kNameSize);
    // The 16-bit field is widened to fill the row, so its upper two bytes are written as zero:
    // 0x1234 goes out as 0x00001234.
    if (uint8_t* d = w.AddItem(0x704, n16, outputs * 4, 4))
        for (uint32_t n = 0; n < outputs; ++n)
            PutU32(d + 4 * n, GetU16(rec(n) + Output::kWord2Offset));
    return FinishBuild(w);
}

size_t BuildOutputSettings(BlockBuildContext& ctx) {
    // This block describes the whole device, so record 0 is the one read, and a block too short to
    // hold it fails before anything is written.
    const uint8_t* rec = BlockRecord(ctx.data, OutputSet::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 2);
    if (uint8_t* d = w.AddItem(0x701, 1, 4, 4))
        d[0] = rec[OutputSet::kByte0Offset];
    if (uint8_t* d = w.AddItem(0x702, 1, 4, 4))
        PutU32(d, GetU16(rec + OutputSet::kWord2Offset));
    return FinishBuild(w);
}

// Item 0x11B, shared by the three exceptions, is written with 0x1100 only.
template <DvrItemId First, bool WithShared> size_t BuildException(BlockBuildContext& ctx) {
    // The three items of an exception have consecutive ids, so First settles them all: 0xF04 gives
    // 0xF04 for the voice field, 0xF05 for the output mask and 0xF06 for mail.
    const uint8_t* rec = BlockRecord(ctx.data, Exception::kSize, 0);
    if (!rec)
        return kBuildFailed;
    // The item count depends on WithShared and has to agree with the conditional 0x11B item below.
    ConfigItemBlockWriter w(ctx.out, WithShared ? 4 : 3);
    if (WithShared)
        if (uint8_t* d = w.AddItem(0x11B, 1, 4, 4))
            std::memcpy(d, rec + Exception::kDiskSizeOffset, 4);
    if (uint8_t* d = w.AddItem(First, 1, 4, 4))
        std::memcpy(d, rec + Exception::kVoiceOffset, 4);
    // Copied byte for byte, as on reading, so both halves of the mask go back unchanged.
    if (uint8_t* d = w.AddItem(First + 1, 1, 8, 8))
        std::memcpy(d, rec + Exception::kOutputMaskOffset, 8);
    if (uint8_t* d = w.AddItem(First + 2, 1, 4, 4))
        std::memcpy(d, rec + Exception::kMailOffset, 4);
    return FinishBuild(w);
}

// Picks the builder by the id of the block being written. Here the three exceptions have separate
// ids, unlike on reading, and the id decides which triple of items is sent.
const BlockConversion kOtherAlarmRecordsBlocks[] = {
    {DVRCFG_VIDEO_LOSS_HANDLING, BuildLossHandling},
    {DVRCFG_VIDEO_LOSS_TRIGGERS, BuildLossTriggers},
    {DVRCFG_VIDEO_LOSS_PTZ, BuildLossPtz},
    {DVRCFG_ALARM_A03, BuildA03},
    {DVRCFG_ALARM_A04, BuildA04},
    {DVRCFG_ALARM_OUTPUT, BuildOutputs},
    {DVRCFG_ALARM_OUTPUT_SETTINGS, BuildOutputSettings},
    {DVRCFG_DISK_FULL_ALARM, BuildException<0xF01, true>},
    {DVRCFG_IP_CONFLICT_ALARM, BuildException<0xF04, false>},
    {DVRCFG_NETWORK_DOWN_ALARM, BuildException<0xF07, false>},
};

} // namespace

// The span points at a constant table with static storage, so it stays valid for the whole run and
// the caller owns nothing.
std::span<const ItemConversion> OtherAlarmItemConversions() {
    return kOtherAlarmRecordsItems;
}
std::span<const BlockConversion> OtherAlarmBlockConversions() {
    return kOtherAlarmRecordsBlocks;
}
