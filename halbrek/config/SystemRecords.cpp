// System, time and daylight-saving records: 0x101 device identity, 0x102
// system settings, 0x103 date and time, 0x104 daylight saving. Each is one
// record, filled item by item on reading and sent as one item block on writing.
#include <cstring>
#include <utility>

#include "ConfigConversionRegistry.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"
#include "os/TextField.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

using Id = DvrSystemIdentity;
using Set = DvrSystemSettings;
using Dt = DvrDateTime;

// ---- reading ----------------------------------------------------------------

void ReadDeviceNumber(ItemReadContext& ctx) {
    // Items 0x102, 0x103 and 0x106 each ask for the identity record themselves and fill one field
    // of it, so none relies on another having come first. When no record is given, the item is
    // passed over.
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_SYSTEM_IDENTITY, Id::kSize))
        PutU32(r + Id::kDeviceIdOffset, ItemU32(ctx.data, 0));
}
void ReadDeviceName(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_SYSTEM_IDENTITY, Id::kSize))
        CopyItemText(r + Id::kDeviceNameOffset, Id::kDeviceNameSize, ctx.data, 0, ctx.data.size());
}
void ReadItem106(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_SYSTEM_IDENTITY, Id::kSize))
        r[Id::kAudioChannelsOffset] = ItemU8(ctx.data, 0);
}

// 0x102: each item is one u32 field of the record.
template <uint32_t Offset> void ReadSettingsWord(ItemReadContext& ctx) {
    // The offset is a template argument because the conversion table holds plain functions that
    // take only the context; each instance is bound to one field.
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_SYSTEM_SETTINGS, Set::kSize))
        PutU32(r + Offset, ItemU32(ctx.data, 0));
}

// 0x103: single bytes, the u16 of item 0x11C and the time-server text.
template <uint32_t Offset> void ReadDateTimeByte(ItemReadContext& ctx) {
    // One byte is stored at the offset, so the fields beside it keep their values; BuildDateTime
    // puts it back into byte 0 of a 4-byte item.
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_DATE_TIME, Dt::kSize))
        r[Offset] = ItemU8(ctx.data, 0);
}
void ReadItem11C(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_DATE_TIME, Dt::kSize))
        PutU16(r + Dt::kItem11COffset, ItemU16(ctx.data, 0));
}
void ReadNtpServer(ItemReadContext& ctx) {
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_DATE_TIME, Dt::kSize))
        CopyItemText(r + Dt::kNtpServerOffset, Dt::kNtpServerSize, ctx.data, 0, ctx.data.size());
}

void ReadDst(ItemReadContext& ctx) {
    // Item and record share one layout, so the period is copied as raw bytes with no field
    // conversion; BuildDst relies on the same match.
    if (uint8_t* r = SingleRecord(ctx, DVRCFG_DAYLIGHT_SAVING, DvrDstPeriod::kSize))
        CopyItemBytes(r, ctx.data, 0, DvrDstPeriod::kSize);
}

// Item ids and their readers. Items 0x106, 0x10C, 0x113, 0x115, 0xFC0F, 0xFC12 and 0xFC17 are read
// here but added by no builder below, so changes to their record fields are not sent on a write.
const ItemConversion kSystemRecordsItems[] = {
    {0x102, ReadDeviceNumber},
    {0x103, ReadDeviceName},
    {0x106, ReadItem106},
    {0x104, ReadSettingsWord<Set::kVideoStandardOffset>},
    {0x114, ReadSettingsWord<Set::kVideoOutputOffset>},
    {0x115, ReadSettingsWord<Set::kItem115Offset>},
    {0x112, ReadSettingsWord<Set::kScreenSaverOffset>},
    {0x10C, ReadSettingsWord<Set::kLanguageMaskOffset>},
    {0x105, ReadSettingsWord<Set::kPasswordCheckOffset>},
    {0x113, ReadSettingsWord<Set::kItem113Offset>},
    {0xFC0F, ReadSettingsWord<Set::kVideoStandardMaskOffset>},
    {0xFC17, ReadSettingsWord<Set::kVideoOutputMaskOffset>},
    {0xFC12, ReadSettingsWord<Set::kItemFC12Offset>},
    {0x10A, ReadDateTimeByte<Dt::kDateFormatOffset>},
    {0x10B, ReadDateTimeByte<Dt::kTimeFormatOffset>},
    {0x10D, ReadDateTimeByte<Dt::kTimeZoneOffset>},
    {0x10E, ReadDateTimeByte<Dt::kNtpEnableOffset>},
    {0x11C, ReadItem11C},
    {0x10F, ReadNtpServer},
    {0x117, ReadDst},
};

// ---- writing ------------------------------------------------------------------

// A text of the public record into a zero-filled device field, cut to fit
// with its terminator.
void PutText(uint8_t* field, size_t fieldSize, const uint8_t* text, size_t textSize) {
    const auto t = platform::os::FieldText(reinterpret_cast<const char*>(text), textSize);
    platform::os::SetFieldCut(reinterpret_cast<char*>(field), fieldSize, t);
}

size_t BuildIdentity(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Id::kSize, 0);
    if (!rec)
        return kBuildFailed;
    // The writer is told the number of items up front; in each builder here it equals the AddItem
    // calls that follow, so adding an item means raising it too.
    ConfigItemBlockWriter w(ctx.out, 2);
    // After the id come entry count, data length and entry size: one entry of 4 bytes. A null
    // result skips the fill and leaves the outcome to FinishBuild.
    if (uint8_t* d = w.AddItem(0x102, 1, 4, 4))
        PutU32(d, GetU32(rec + Id::kDeviceIdOffset));
    if (uint8_t* d = w.AddItem(0x103, 1, 36, 36))
        PutText(d, 36, rec + Id::kDeviceNameOffset, Id::kDeviceNameSize);
    return FinishBuild(w);
}

// Only fields that the caller marked as changed (raised by 10000) are sent,
// in the order video standard, password check, screen saver, video output.
size_t BuildSettings(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Set::kSize, 0);
    if (!rec)
        return kBuildFailed;
    struct Field {
        uint32_t offset;
        DvrItemId item;
    };
    const Field fields[] = {{Set::kVideoStandardOffset, 0x104},
                            {Set::kPasswordCheckOffset, 0x105},
                            {Set::kScreenSaverOffset, 0x112},
                            {Set::kVideoOutputOffset, 0x114}};
    // The writer needs its item count before the first item is added, so marked fields are counted
    // in a pass of their own. Both passes must use the same test, or the count and the items would
    // disagree. With nothing marked the count is 0.
    uint32_t marked = 0;
    for (const Field& f : fields)
        marked += GetU32(rec + f.offset) >= Set::kChangedFieldMark ? 1 : 0;
    ConfigItemBlockWriter w(ctx.out, marked);
    for (const Field& f : fields) {
        const uint32_t v = GetU32(rec + f.offset);
        // With the mark at 10000, a field holding 10002 is sent as 2 and one holding 10000 as 0,
        // while a plain 2 lies below the mark and is skipped.
        if (v < Set::kChangedFieldMark)
            continue;
        if (uint8_t* d = w.AddItem(f.item, 1, 4, 4))
            PutU32(d, v - Set::kChangedFieldMark);
    }
    return FinishBuild(w);
}

size_t BuildDateTime(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Dt::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 6);
    // Each of these values is one byte in the record but takes a 4-byte item; only byte 0 is set,
    // the one ReadDateTimeByte takes.
    const std::pair<DvrItemId, uint32_t> bytes[] = {{0x10A, Dt::kDateFormatOffset},
                                                    {0x10B, Dt::kTimeFormatOffset},
                                                    {0x10D, Dt::kTimeZoneOffset},
                                                    {0x10E, Dt::kNtpEnableOffset}};
    for (const auto& [item, offset] : bytes)
        if (uint8_t* d = w.AddItem(item, 1, 4, 4))
            d[0] = rec[offset];
    if (uint8_t* d = w.AddItem(0x10F, 1, 132, 132))
        PutText(d, 132, rec + Dt::kNtpServerOffset, Dt::kNtpServerSize);
    if (uint8_t* d = w.AddItem(0x11C, 1, 4, 4))
        PutU16(d, GetU16(rec + Dt::kItem11COffset));
    return FinishBuild(w);
}

// The device block of 0x104 carries 40 zero bytes after its one item.
constexpr size_t kDstTrailer = 40;

size_t BuildDst(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, DvrDstPeriod::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 1);
    if (uint8_t* d = w.AddItem(0x117, 1, DvrDstPeriod::kSize, DvrDstPeriod::kSize))
        std::memcpy(d, rec, DvrDstPeriod::kSize);
    // The trailer is added after the item so that the zeros follow it in the block.
    w.AddTrailer(kDstTrailer);
    return FinishBuild(w);
}

const BlockConversion kSystemRecordsBlocks[] = {
    {DVRCFG_SYSTEM_IDENTITY, BuildIdentity},
    {DVRCFG_SYSTEM_SETTINGS, BuildSettings},
    {DVRCFG_DATE_TIME, BuildDateTime},
    {DVRCFG_DAYLIGHT_SAVING, BuildDst},
};

} // namespace

// The span refers to a table with static storage, so it stays valid after the call.
std::span<const ItemConversion> SystemItemConversions() {
    return kSystemRecordsItems;
}
std::span<const BlockConversion> SystemBlockConversions() {
    return kSystemRecordsBlocks;
}
