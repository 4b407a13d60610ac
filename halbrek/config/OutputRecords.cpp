// Output, channel and privacy-mask records: 0x201 main output and 0x202 spot
// output pages, 0x203 live audio, 0x204 local display, 0x301 channel names,
// 0x303 on-screen positions, 0x304 privacy masks. 0x302 is requested but
// neither read nor written.
#include <cstring>
#include <vector>

#include "ConfigConversionRegistry.h"
#include "ConfigItemMapV3.h"
#include "halbrek/DvrConfig.h"
#include "os/ByteIo.h"
#include "os/TextField.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

using Page = DvrDisplayAssignment;
using Disp = DvrLiveDisplay;
using Chan = DvrChannelName;
using Osd = DvrOsdPositions;
using Mask = DvrPrivacyMask;

// ---- split modes and their device layout items ----------------------------------

// A layout item holds u32 words: pages kept, pages in use, then pages kept x
// windows channel numbers, page after page, window after window; -1 marks an
// empty window.
struct SplitLayout {
    uint32_t mode;
    uint32_t windows;
    DvrItemId mainItem;
    DvrItemId spotItem;
    uint32_t pagesKept;
    uint32_t words;
};

constexpr SplitLayout kLayouts[] = {
    {0x10000, 1, 0x206, 0x20F, 32, 34},   {0x20000, 4, 0x207, 0x215, 8, 34},
    {0x40001, 6, 0x208, 0x216, 11, 68},   {0x80001, 9, 0x209, 0x217, 6, 56},
    {0x100002, 16, 0x20A, 0x218, 4, 66},  {0x400004, 25, 0x20B, 0x219, 4, 102},
    {0x800003, 36, 0x20C, 0x21A, 3, 110},
};

constexpr bool LayoutsConsistent() {
    for (const SplitLayout& l : kLayouts)
        if (l.words != 2 + l.pagesKept * l.windows)
            return false;
    return true;
}
static_assert(LayoutsConsistent());

constexpr uint32_t kEmptyWindow = 0xFFFFFFFFu;
constexpr size_t kLayoutHeaderWords = 2;

const SplitLayout* FindLayout(uint32_t mode) {
    for (const SplitLayout& l : kLayouts)
        if (l.mode == mode)
            return &l;
    return nullptr;
}

// ---- reading the outputs ------------------------------------------------------------

void InitPage(uint8_t* rec, uint32_t channels, uint32_t mode) {
    PutU16(rec + Page::kChannelCountOffset, static_cast<uint16_t>(channels));
    PutU32(rec + Page::kSplitModeOffset, mode);
    std::memset(rec + Page::kWindowOfChannelOffset, Page::kNoWindow, Page::kMaxChannels);
}

// The mode item makes one record per page in use (at most the pages the
// device keeps), and for the main output pads with empty pages up to one
// record per channel. A record made earlier by the dwell item is reused.
template <bool Spot> void ReadMode(ItemReadContext& ctx) {
    const uint32_t cfg = Spot ? DVRCFG_SPOT_OUTPUT : DVRCFG_MAIN_OUTPUT;
    const uint32_t mode = ItemU32(ctx.data, 0);
    const SplitLayout* layout = FindLayout(mode);
    // As for every per-row item: records are made only into an empty list or
    // next to records of the same id, so one block never mixes record sizes.
    if (!layout || (!ctx.records.Empty() && ctx.records.CountOf(cfg) == 0))
        return;
    std::span<const uint8_t> item;
    ctx.table.Find(Spot ? layout->spotItem : layout->mainItem, item);
    uint32_t pages = ItemHas(item, 4, 4) ? ItemU32(item, 4) : 0;
    if (pages > layout->pagesKept)
        pages = layout->pagesKept;

    std::vector<size_t> existing;
    for (size_t i = 0; i < ctx.records.Count(); ++i)
        if (ctx.records.Records()[i].id == cfg)
            existing.push_back(i);
    size_t used = 0;
    auto nextRecord = [&]() -> uint8_t* {
        if (used < existing.size())
            return ctx.records.Records()[existing[used++]].bytes.data();
        ++used;
        return ctx.records.Add(cfg, Page::kSize);
    };

    for (uint32_t p = 0; p < pages; ++p) {
        uint8_t* rec = nextRecord();
        InitPage(rec, ctx.device.channels, mode);
        for (uint32_t w = 0; w < layout->windows; ++w) {
            const size_t off = (kLayoutHeaderWords + p * layout->windows + w) * 4;
            if (!ItemHas(item, off, 4))
                continue;
            // -1 is an empty window; channel numbers past the record's 128
            // channels are ignored.
            const uint32_t n = GetU32(item.data() + off);
            if (n < Page::kMaxChannels)
                rec[Page::kWindowOfChannelOffset + n] = static_cast<uint8_t>(w);
        }
    }
    if (!Spot)
        while (used < ctx.device.channels)
            InitPage(nextRecord(), ctx.device.channels, mode);
}

template <bool Spot> void ReadDwell(ItemReadContext& ctx) {
    if (uint8_t* rec =
            SingleRecord(ctx, Spot ? DVRCFG_SPOT_OUTPUT : DVRCFG_MAIN_OUTPUT, Page::kSize))
        PutU16(rec + Page::kDwellOffset, ItemU16(ctx.data, 0));
}

// ---- reading live audio, local display, channels ------------------------------------

void ReadAudioChannel(ItemReadContext& ctx) {
    if (uint8_t* rec = SingleRecord(ctx, DVRCFG_LIVE_AUDIO, DvrLiveAudio::kSize)) {
        rec[DvrLiveAudio::kAudioChannelOffset] = ItemU8(ctx.data, 0);
        PutU16(rec + DvrLiveAudio::kWord0Offset, 1);
    }
}
void ReadVolume(ItemReadContext& ctx) {
    if (uint8_t* rec = SingleRecord(ctx, DVRCFG_LIVE_AUDIO, DvrLiveAudio::kSize))
        rec[DvrLiveAudio::kVolumeOffset] = ItemU8(ctx.data, 0);
}

void ReadStatusMask(ItemReadContext& ctx) {
    if (uint8_t* rec = SingleRecord(ctx, DVRCFG_LIVE_DISPLAY, Disp::kSize))
        PutU32(rec + Disp::kStatusMaskOffset, ItemU32(ctx.data, 4));
}
// One byte on the device, spread over every channel's record-state byte.
void ReadRecordStatus(ItemReadContext& ctx) {
    if (uint8_t* rec = SingleRecord(ctx, DVRCFG_LIVE_DISPLAY, Disp::kSize))
        std::memset(rec + Disp::kShowRecordStatusOffset, ItemU8(ctx.data, 0), Disp::kMaxChannels);
}

void ReadChannelNames(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_CHANNEL_NAMES, Chan::kSize, Chan::kNameSize,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   CopyItemText(rec + Chan::kNameOffset, Chan::kNameSize, row, 0, row.size());
               });
}
// Per channel: the show-name value of the channel records, and its low byte
// in the local display record when there is one.
void ReadShowName(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_CHANNEL_NAMES, Chan::kSize, 4,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   PutU32(rec + Chan::kShowNameOffset, ItemU32(row, 0));
               });
    if (uint8_t* disp = ctx.records.First(DVRCFG_LIVE_DISPLAY)) {
        size_t rows = ItemRowCount(ctx, 4);
        if (rows > Disp::kMaxChannels)
            rows = Disp::kMaxChannels;
        for (size_t n = 0; n < rows; ++n)
            disp[Disp::kShowChannelNameOffset + n] = ItemU8(ctx.data, 4 * n);
    }
}

template <uint32_t FlagOffset, uint32_t XOffset, uint32_t YOffset>
void ReadOsd(ItemReadContext& ctx) {
    if (uint8_t* rec = SingleRecord(ctx, DVRCFG_OSD_POSITIONS, Osd::kSize)) {
        rec[FlagOffset] = ItemU8(ctx.data, 4);
        PutU16(rec + XOffset, ItemU16(ctx.data, 0));
        PutU16(rec + YOffset, ItemU16(ctx.data, 2));
    }
}

constexpr size_t kMaskRowSize = Mask::kAreaCount * Mask::kAreaSize;

void ReadPrivacyMasks(ItemReadContext& ctx) {
    ForEachRow(ctx, DVRCFG_PRIVACY_MASKS, Mask::kSize, kMaskRowSize,
               [](uint8_t* rec, std::span<const uint8_t> row) {
                   PutU32(rec + Mask::kRecordSizeOffset, Mask::kSize);
                   CopyItemBytes(rec + Mask::kAreasOffset, row, 0, kMaskRowSize);
               });
}

const ItemConversion kOutputRecordsItems[] = {
    {0x204, ReadMode<false>},
    {0x205, ReadDwell<false>},
    {0x20D, ReadMode<true>},
    {0x20E, ReadDwell<true>},
    {0x107, ReadAudioChannel},
    {0x108, ReadVolume},
    {0x110, ReadStatusMask},
    {0x11E, ReadRecordStatus},
    {0x201, ReadChannelNames},
    {0x202, ReadShowName},
    {0x211, ReadOsd<Osd::kSecondFlagOffset, Osd::kSecondXOffset, Osd::kSecondYOffset>},
    {0x212, ReadOsd<Osd::kFirstFlagOffset, Osd::kFirstXOffset, Osd::kFirstYOffset>},
    {0x213, ReadPrivacyMasks},
};

// ---- writing --------------------------------------------------------------------

// Pages in use for the device's channels, at most the pages the device keeps.
uint32_t PagesInUse(const SplitLayout& layout, uint32_t channels) {
    const uint32_t pages = (channels + layout.windows - 1) / layout.windows;
    return pages < layout.pagesKept ? pages : layout.pagesKept;
}

// The layout words of the pages: each channel shown on page p goes into the
// word of its window. Pages past the records of the block stay empty; window
// bytes at or past the mode's window count are ignored.
void WriteLayout(uint8_t* d, const SplitLayout& layout, uint32_t pages,
                 std::span<const uint8_t> data, uint32_t channels) {
    PutU32(d, layout.pagesKept);
    PutU32(d + 4, pages);
    for (uint32_t i = kLayoutHeaderWords; i < layout.words; ++i)
        PutU32(d + 4 * i, kEmptyWindow);
    for (uint32_t p = 0; p < pages; ++p) {
        const uint8_t* rec = BlockRecord(data, Page::kSize, p);
        if (!rec)
            break;
        for (uint32_t n = 0; n < channels && n < Page::kMaxChannels; ++n) {
            const uint8_t w = rec[Page::kWindowOfChannelOffset + n];
            if (w == Page::kNoWindow || w >= layout.windows)
                continue;
            PutU32(d + 4 * (kLayoutHeaderWords + p * layout.windows + w), n);
        }
    }
}

size_t BuildMainOutput(BlockBuildContext& ctx) {
    const uint8_t* rec0 = BlockRecord(ctx.data, Page::kSize, 0);
    if (!rec0)
        return kBuildFailed;
    const uint32_t mode = GetU32(rec0 + Page::kSplitModeOffset);
    const SplitLayout* layout = FindLayout(mode);
    if (!layout)
        return 0; // only the modes of the layout table are written
    const uint32_t channels = ctx.device.channels;
    const uint32_t pages = PagesInUse(*layout, channels);
    ConfigItemBlockWriter w(ctx.out, 3);
    if (uint8_t* d = w.AddItem(0x204, 1, 4, 4))
        PutU32(d, mode);
    // One dwell value per channel, from each record; a record the block lacks gives 0.
    if (uint8_t* d = w.AddItem(0x205, 1, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            if (const uint8_t* rec = BlockRecord(ctx.data, Page::kSize, n))
                PutU32(d + 4 * n, GetU16(rec + Page::kDwellOffset));
    if (uint8_t* d = w.AddItem(layout->mainItem, 1, layout->words * 4,
                               static_cast<uint16_t>(layout->words * 4)))
        WriteLayout(d, *layout, pages, ctx.data, channels);
    return FinishBuild(w);
}

size_t BuildSpotOutput(BlockBuildContext& ctx) {
    const uint8_t* rec0 = BlockRecord(ctx.data, Page::kSize, 0);
    if (!rec0)
        return kBuildFailed;
    const uint32_t mode = GetU32(rec0 + Page::kSplitModeOffset);
    const SplitLayout* layout = FindLayout(mode);
    if (!layout)
        return 0;
    const uint32_t channels = ctx.device.channels;
    ConfigItemBlockWriter w(ctx.out, 3);
    if (uint8_t* d = w.AddItem(0x20D, 1, 4, 4))
        PutU32(d, mode);
    if (uint8_t* d = w.AddItem(0x20E, 1, 4, 4))
        PutU32(d, GetU16(rec0 + Page::kDwellOffset));
    if (uint8_t* d = w.AddItem(layout->spotItem, 1, layout->words * 4,
                               static_cast<uint16_t>(layout->words * 4)))
        WriteLayout(d, *layout, PagesInUse(*layout, channels), ctx.data, channels);
    return FinishBuild(w);
}

size_t BuildLiveAudio(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, DvrLiveAudio::kSize, 0);
    if (!rec)
        return kBuildFailed;
    const uint16_t count = static_cast<uint16_t>(ctx.device.audioChannels);
    ConfigItemBlockWriter w(ctx.out, 2);
    if (uint8_t* d = w.AddItem(0x107, count, 4, 4))
        d[0] = rec[DvrLiveAudio::kAudioChannelOffset];
    if (uint8_t* d = w.AddItem(0x108, count, 4, 4))
        d[0] = rec[DvrLiveAudio::kVolumeOffset];
    return FinishBuild(w);
}

// The device block of 0x204 carries 4 zero bytes after its items.
constexpr size_t kDisplayTrailer = 4;

size_t BuildLiveDisplay(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Disp::kSize, 0);
    if (!rec)
        return kBuildFailed;
    const uint32_t channels = ctx.device.channels;
    ConfigItemBlockWriter w(ctx.out, 3);
    if (uint8_t* d = w.AddItem(0x110, 1, 8, 8))
        PutU32(d + 4, GetU32(rec + Disp::kStatusMaskOffset));
    if (uint8_t* d = w.AddItem(0x11E, 1, 4, 4))
        d[0] = rec[Disp::kShowRecordStatusOffset];
    if (uint8_t* d = w.AddItem(0x202, static_cast<uint16_t>(channels), channels * 4, 4))
        for (uint32_t n = 0; n < channels && n < Disp::kMaxChannels; ++n)
            d[4 * n] = rec[Disp::kShowChannelNameOffset + n];
    w.AddTrailer(kDisplayTrailer);
    return FinishBuild(w);
}

size_t BuildChannelNames(BlockBuildContext& ctx) {
    const uint32_t channels = ctx.device.channels;
    if (!BlockHasRecords(ctx.data, Chan::kSize, channels > 0 ? channels : 1))
        return kBuildFailed;
    const uint16_t count = static_cast<uint16_t>(channels);
    ConfigItemBlockWriter w(ctx.out, 2);
    if (uint8_t* d = w.AddItem(0x201, count, channels * Chan::kNameSize, Chan::kNameSize))
        for (uint32_t n = 0; n < channels; ++n) {
            const uint8_t* rec = RecordAt(ctx.data, Chan::kSize, n);
            const auto name = platform::os::FieldText(
                reinterpret_cast<const char*>(rec + Chan::kNameOffset), Chan::kNameSize);
            platform::os::SetFieldCut(reinterpret_cast<char*>(d + n * Chan::kNameSize),
                                      Chan::kNameSize, name);
        }
    if (uint8_t* d = w.AddItem(0x202, count, channels * 4, 4))
        for (uint32_t n = 0; n < channels; ++n)
            PutU32(d + 4 * n, GetU32(RecordAt(ctx.data, Chan::kSize, n) + Chan::kShowNameOffset));
    return FinishBuild(w);
}

size_t BuildOsd(BlockBuildContext& ctx) {
    const uint8_t* rec = BlockRecord(ctx.data, Osd::kSize, 0);
    if (!rec)
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 2);
    if (uint8_t* d = w.AddItem(0x211, 1, 8, 8)) {
        PutU16(d, GetU16(rec + Osd::kSecondXOffset));
        PutU16(d + 2, GetU16(rec + Osd::kSecondYOffset));
        d[4] = rec[Osd::kSecondFlagOffset];
    }
    if (uint8_t* d = w.AddItem(0x212, 1, 8, 8)) {
        PutU16(d, GetU16(rec + Osd::kFirstXOffset));
        PutU16(d + 2, GetU16(rec + Osd::kFirstYOffset));
        d[4] = rec[Osd::kFirstFlagOffset];
    }
    return FinishBuild(w);
}

size_t BuildPrivacyMasks(BlockBuildContext& ctx) {
    const uint32_t channels = ctx.device.channels;
    if (!BlockHasRecords(ctx.data, Mask::kSize, channels > 0 ? channels : 1))
        return kBuildFailed;
    ConfigItemBlockWriter w(ctx.out, 1);
    if (uint8_t* d = w.AddItem(0x213, static_cast<uint16_t>(channels), channels * kMaskRowSize,
                               kMaskRowSize))
        for (uint32_t n = 0; n < channels; ++n)
            std::memcpy(d + n * kMaskRowSize,
                        RecordAt(ctx.data, Mask::kSize, n) + Mask::kAreasOffset, kMaskRowSize);
    return FinishBuild(w);
}

const BlockConversion kOutputRecordsBlocks[] = {
    {DVRCFG_MAIN_OUTPUT, BuildMainOutput},     {DVRCFG_SPOT_OUTPUT, BuildSpotOutput},
    {DVRCFG_LIVE_AUDIO, BuildLiveAudio},       {DVRCFG_LIVE_DISPLAY, BuildLiveDisplay},
    {DVRCFG_CHANNEL_NAMES, BuildChannelNames}, {DVRCFG_OSD_POSITIONS, BuildOsd},
    {DVRCFG_PRIVACY_MASKS, BuildPrivacyMasks},
};

} // namespace

std::span<const ItemConversion> OutputItemConversions() {
    return kOutputRecordsItems;
}
std::span<const BlockConversion> OutputBlockConversions() {
    return kOutputRecordsBlocks;
}
