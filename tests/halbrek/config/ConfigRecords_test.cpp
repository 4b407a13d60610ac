// Record conversions: the edge cases of each group and the faults they mend.
#include <gtest/gtest.h>

#include <string>

#include "ConfigCodecTestUtil.h"
#include "ConfigConversionRegistry.h"
#include "config/ConfigItemTable.h"
#include "halbrek/DvrConfig.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

std::vector<uint8_t> Pages(size_t count, uint32_t mode) {
    std::vector<uint8_t> b(count * 136, 0);
    for (size_t p = 0; p < count; ++p) {
        PutU32(&b[p * 136 + 4], mode);
        std::memset(&b[p * 136 + 8], 0xFF, 128);
    }
    return b;
}

std::vector<uint32_t> LayoutWords(std::span<const uint8_t> d) {
    std::vector<uint32_t> w(d.size() / 4);
    for (size_t i = 0; i < w.size(); ++i)
        w[i] = GetU32(&d[4 * i]);
    return w;
}

} // namespace

// ---- system records -------------------------------------------------------------

TEST(SystemRecords, SettingsSendOnlyMarkedFields) {
    Codec codec(DeviceInfo(4));
    std::vector<uint8_t> rec(52, 0);
    PutU32(&rec[4], 10001); // video standard, marked
    PutU32(&rec[12], 9999); // not marked
    PutU32(&rec[20], 300);
    PutU32(&rec[28], 1);
    EXPECT_EQ(codec.Build(0x102, rec), RawItemBlock({{0x104, 1, U32s({1})}}));

    // All four, in the order video standard, password check, screen saver, output.
    PutU32(&rec[12], 10002);
    PutU32(&rec[20], 10300);
    PutU32(&rec[28], 10000);
    EXPECT_EQ(codec.Build(0x102, rec), RawItemBlock({{0x104, 1, U32s({1})},
                                                     {0x105, 1, U32s({0})},
                                                     {0x112, 1, U32s({300})},
                                                     {0x114, 1, U32s({2})}}));
}

TEST(SystemRecords, TextsAreCutToTheirDeviceFields) {
    Codec codec(DeviceInfo(4));
    // A name that fills the public field without a terminator.
    std::vector<uint8_t> ident(468, 0);
    std::memset(&ident[72], 'n', 36);
    Items id(codec.Build(0x101, ident));
    ASSERT_TRUE(id.ok);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(id[0x103].data())), std::string(35, 'n'));
    EXPECT_EQ(id[0x103][35], 0);

    std::vector<uint8_t> dt(272, 0);
    std::memset(&dt[12], 's', 140); // runs past the 132-byte field
    Items t(codec.Build(0x103, dt));
    ASSERT_TRUE(t.ok);
    EXPECT_EQ(t.bytes.size(), 212u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(t[0x10F].data())), std::string(131, 's'));
}

TEST(SystemRecords, TextAtTheEndOfAReplyIsTerminated) {
    Codec codec(DeviceInfo(4));
    const auto block = codec.Parse(RawItemBlock({{0x103, 1, std::vector<uint8_t>(36, 'x')}}));
    ASSERT_EQ(block.size(), 12u + 468);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&block[12 + 72])), std::string(35, 'x'));
}

TEST(SystemRecords, ShortItemsFillOnlyWhatTheyHold) {
    Codec codec(DeviceInfo(4));
    const std::vector<uint8_t> part = {1, 2, 3, 4, 5, 6, 7, 8, 9, 10};
    auto block = codec.Parse(RawItemBlock({{0x117, 1, part}}));
    ASSERT_EQ(block.size(), 12u + 28);
    for (size_t i = 0; i < 28; ++i)
        EXPECT_EQ(block[12 + i], i < part.size() ? part[i] : 0) << i;

    block = codec.Parse(RawItemBlock({{0x104, 1, {0x34, 0x12}}, {0x114, 1, {}}}));
    ASSERT_EQ(block.size(), 12u + 52);
    EXPECT_EQ(GetU32(&block[12 + 4]), 0x1234u);
    EXPECT_EQ(GetU32(&block[12 + 12]), 0u);
}

// ---- outputs ----------------------------------------------------------------------

TEST(OutputRecords, MainOutputWriteOfFourWindowPages) {
    Codec codec(DeviceInfo(16));
    auto pages = Pages(16, 0x20000);
    for (int n = 0; n < 16; ++n)
        if (n != 5) // channel 5 is on no page
            pages[(n / 4) * 136 + 8 + n] = static_cast<uint8_t>(n % 4);
    for (int p = 0; p < 16; ++p)
        PutU16(&pages[p * 136], static_cast<uint16_t>(5 + p));
    Items it(codec.Build(0x201, pages));
    ASSERT_TRUE(it.ok);
    EXPECT_EQ(it.bytes.size(), 40u + 4 * 16 + 4 * 34);
    EXPECT_EQ(GetU32(it[0x204].data()), 0x20000u);
    // One dwell value from every record.
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(GetU32(&it[0x205][4 * n]), 5u + n);
    const auto words = LayoutWords(it[0x207]);
    ASSERT_EQ(words.size(), 34u);
    EXPECT_EQ(words[0], 8u);
    EXPECT_EQ(words[1], 4u);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(words[2 + n], n == 5 ? 0xFFFFFFFFu : static_cast<uint32_t>(n)) << n;
    for (size_t i = 18; i < 34; ++i)
        EXPECT_EQ(words[i], 0xFFFFFFFFu);
}

TEST(OutputRecords, MainOutputWriteClampsPagesAndWindows) {
    // 64 channels in one-window pages would need 64 pages; the device keeps 32.
    Codec codec(DeviceInfo(64));
    auto pages = Pages(64, 0x10000);
    for (int p = 0; p < 64; ++p)
        pages[p * 136 + 8 + p] = 0;
    Items it(codec.Build(0x201, pages));
    ASSERT_TRUE(it.ok);
    auto words = LayoutWords(it[0x206]);
    ASSERT_EQ(words.size(), 34u);
    EXPECT_EQ(words[1], 32u);
    for (int p = 0; p < 32; ++p)
        EXPECT_EQ(words[2 + p], static_cast<uint32_t>(p));

    // Window bytes at or past the mode's window count are ignored.
    Codec four(DeviceInfo(8));
    pages = Pages(8, 0x20000);
    pages[8 + 0] = 4;   // one past the last window
    pages[8 + 1] = 200; // far past
    pages[8 + 2] = 3;
    Items w(four.Build(0x201, pages));
    ASSERT_TRUE(w.ok);
    words = LayoutWords(w[0x207]);
    EXPECT_EQ(words[1], 2u);
    const std::vector<uint32_t> page0(words.begin() + 2, words.begin() + 6);
    EXPECT_EQ(page0, (std::vector<uint32_t>{0xFFFFFFFFu, 0xFFFFFFFFu, 0xFFFFFFFFu, 2u}));
    EXPECT_EQ(words[6], 0xFFFFFFFFu); // page 1 untouched by the bad bytes
}

TEST(OutputRecords, MainOutputReadClampsPagesAndIgnoresBadChannels) {
    Codec codec(DeviceInfo(4));
    // Claims 99 pages in use (kept: 8); channel numbers 128, 200 and 0x7FFFFFFF
    // are past the record's 128 channels.
    std::vector<uint32_t> words(34, 0xFFFFFFFFu);
    words[0] = 8;
    words[1] = 99;
    words[2] = 3;
    words[3] = 128;
    words[4] = 200;
    words[5] = 0x7FFFFFFF;
    words[6] = 1; // page 1, window 0
    const auto block =
        codec.Parse(RawItemBlock({{0x204, 1, U32s({0x20000})}, {0x207, 1, U32s(words)}}));
    const ConfigBlockView v = View(block);
    ASSERT_EQ(v.header.recordCount, 8); // the pages kept, then no padding needed
    EXPECT_EQ(v.Record(0)[8 + 3], 0);
    EXPECT_EQ(v.Record(1)[8 + 1], 0);
    for (size_t p = 0; p < 8; ++p)
        for (size_t n = 0; n < 128; ++n) {
            if (!(p == 0 && n == 3) && !(p == 1 && n == 1)) {
                EXPECT_EQ(v.Record(p)[8 + n], 0xFF) << p << " " << n;
            }
        }
}

TEST(OutputRecords, MainOutputReadOfAShortOrMissingLayout) {
    Codec codec(DeviceInfo(4));
    // The layout item ends after page 0's first window: the rest reads as empty.
    auto block =
        codec.Parse(RawItemBlock({{0x204, 1, U32s({0x20000})}, {0x207, 1, U32s({8, 2, 2})}}));
    ConfigBlockView v = View(block);
    ASSERT_EQ(v.header.recordCount, 4);
    EXPECT_EQ(v.Record(0)[8 + 2], 0);
    EXPECT_EQ(v.Record(1)[8 + 2], 0xFF);
    // No layout item: only the padding records.
    block = codec.Parse(RawItemBlock({{0x204, 1, U32s({0x20000})}}));
    EXPECT_EQ(View(block).header.recordCount, 4);
    // A mode outside the table gives no records; writing it sends nothing.
    block = codec.Parse(RawItemBlock({{0x204, 1, U32s({0x100000})}}));
    EXPECT_EQ(block.size(), 12u);
    EXPECT_TRUE(codec.Build(0x201, Pages(4, 0x100000)).empty());
}

TEST(OutputRecords, DwellReadsIntoRecordZeroOnly) {
    Codec codec(DeviceInfo(4));
    // Dwell before the mode: its record is reused as page 0.
    const auto block = codec.Parse(RawItemBlock({{0x205, 1, U32s({7, 8, 9, 10}), 4},
                                                 {0x204, 1, U32s({0x20000})},
                                                 {0x207, 1, U32s({8, 1, 0, 1, 2, 3})}}));
    const ConfigBlockView v = View(block);
    ASSERT_EQ(v.header.recordCount, 4);
    EXPECT_EQ(GetU16(&v.Record(0)[0]), 7);
    EXPECT_EQ(GetU16(&v.Record(1)[0]), 0);
    EXPECT_EQ(v.Record(0)[8 + 3], 3);
    EXPECT_EQ(GetU32(&v.Record(0)[4]), 0x20000u);
}

TEST(OutputRecords, SpotOutputWrite) {
    Codec codec(DeviceInfo(4));
    auto pages = Pages(2, 0x20000);
    PutU16(&pages[0], 15);
    pages[8 + 3] = 0;
    pages[136 + 8 + 0] = 1; // page 1 is beyond the single page in use
    Items it(codec.Build(0x202, pages));
    ASSERT_TRUE(it.ok);
    EXPECT_EQ(it.bytes.size(), 44u + 4 * 34);
    EXPECT_EQ(GetU32(it[0x20E].data()), 15u);
    const auto words = LayoutWords(it[0x215]);
    EXPECT_EQ(words[0], 8u);
    EXPECT_EQ(words[1], 1u);
    EXPECT_EQ(words[2], 3u);
    EXPECT_EQ(words[7], 0xFFFFFFFFu);
}

TEST(OutputRecords, RecordStateIsOneByteOnTheDevice) {
    Codec codec(DeviceInfo(4));
    std::vector<uint8_t> rec(292, 0);
    rec[164] = 1; // channel 0
    rec[165] = 0;
    rec[36 + 2] = 1;
    Items it(codec.Build(0x204, rec));
    ASSERT_TRUE(it.ok);
    EXPECT_EQ(it.bytes.size(), 52u + 4 * 4);
    EXPECT_EQ(GetU32(it[0x11E].data()), 1u);
    EXPECT_EQ(LayoutWords(it[0x202]), (std::vector<uint32_t>{0, 0, 1, 0}));
}

TEST(OutputRecords, ChannelCountsAreBoundedBy128) {
    Codec codec(DeviceInfo(200));
    // Device rows past 128 channels never index past the display record.
    std::vector<uint32_t> show(200, 1);
    auto block = codec.Parse(RawItemBlock({{0x110, 1, U32s({0, 0})}, {0x202, 200, U32s(show)}}));
    const ConfigBlockView v = View(block);
    ASSERT_EQ(v.header.recordSize, 292);
    for (size_t n = 0; n < 128; ++n)
        EXPECT_EQ(v.Record(0)[36 + n], 1);
    // Writing names uses at most 128 channels.
    EXPECT_EQ(codec.Build(0x301, std::vector<uint8_t>(128 * 140, 0)).size(), 28u + 40 * 128);
}

TEST(OutputRecords, PerChannelWritesNeedEveryChannelsRecord) {
    Codec codec(DeviceInfo(4));
    // Three records for four channels would send the fourth channel's fields as zeros.
    EXPECT_TRUE(codec.Build(0x301, std::vector<uint8_t>(3 * 140, 0)).empty());
    EXPECT_TRUE(codec.Build(0x304, std::vector<uint8_t>(3 * 68, 0)).empty());
    EXPECT_EQ(codec.Build(0x304, std::vector<uint8_t>(4 * 68, 0)).size(), 20u + 64 * 4);
    EXPECT_EQ(codec.Build(0x303, std::vector<uint8_t>(200, 0)).size(), 44u);
    EXPECT_EQ(codec.Build(0x203, std::vector<uint8_t>(4, 0)).size(), 36u);
}

// ---- encoding, recording, schedules, snapshots ----------------------------------------

TEST(EncodingRecords, FrameRateFromDevice) {
    EXPECT_EQ(FrameRateFromDevice(0, 1), 1u);
    EXPECT_EQ(FrameRateFromDevice(0, 2), 1u);
    EXPECT_EQ(FrameRateFromDevice(125, 1), 25u);
    EXPECT_EQ(FrameRateFromDevice(150, 2), 25u);
    EXPECT_EQ(FrameRateFromDevice(2, 1), 1u);
    EXPECT_EQ(FrameRateFromDevice(0xFFFFFFFFu, 1), 255u);
}

TEST(EncodingRecords, RecordSettingsBlockAndExpiry) {
    Codec codec(DeviceInfo(16, 4));
    std::vector<uint8_t> recs(16 * 16, 0);
    PutU16(&recs[12], 30);
    recs[16 + 5] = 1; // audio on channel 1
    PutU16(&recs[16 + 12], 65535);
    Items it(codec.Build(0x502, recs));
    ASSERT_TRUE(it.ok);
    EXPECT_EQ(it.bytes.size(), 396u);
    EXPECT_EQ(GetU32(&it[0x304][0]), 2592000u);
    EXPECT_EQ(GetU32(&it[0x304][4]), 0xFFFFFFFFu); // 65535 days do not fit in seconds
    EXPECT_EQ(it[0x305].size(), 16u);
    EXPECT_EQ(it[0x305][4], 1);
    EXPECT_EQ(it.Entry(4).recordCount, 4);

    // Reading: seconds to days.
    const auto block = codec.Parse(RawItemBlock({{0x304, 2, U32s({2592000, 86399})}}));
    const ConfigBlockView v = View(block);
    EXPECT_EQ(GetU16(&v.Record(0)[12]), 30);
    EXPECT_EQ(GetU16(&v.Record(1)[12]), 0);
}

TEST(EncodingRecords, SchedulesPast48ChannelsAreRefused) {
    Codec c48(DeviceInfo(48));
    const auto b48 = c48.Build(0x503, std::vector<uint8_t>(48 * 1344, 1));
    EXPECT_EQ(b48.size(), 20u + 48 * 1344);

    Codec c49(DeviceInfo(49));
    for (uint16_t id : {0x503, 0x504, 0x505})
        EXPECT_TRUE(c49.Build(id, std::vector<uint8_t>(49 * 1344, 1)).empty()) << id;
    // The single schedules do not depend on the channel count.
    EXPECT_EQ(c49.Build(0x802, std::vector<uint8_t>(1344, 1)).size(), 1364u);
    EXPECT_TRUE(c49.Build(0x902, std::vector<uint8_t>(1343, 1)).empty());
}

TEST(EncodingRecords, StreamWritesNeedEveryChannel) {
    Codec codec(DeviceInfo(2));
    EXPECT_TRUE(codec.Build(0x403, std::vector<uint8_t>(16, 0)).empty());
    EXPECT_EQ(codec.Build(0x403, std::vector<uint8_t>(32, 0)).size(), 20u + 12 * 2);
    EXPECT_TRUE(codec.Build(0x404, std::vector<uint8_t>(32, 0)).empty());
    EXPECT_EQ(codec.Build(0x401, std::vector<uint8_t>(16, 0)).size(), 32u);
    EXPECT_EQ(codec.Build(0x1002, std::vector<uint8_t>(16, 0)).size(), 44u + 16 * 2);
}

TEST(EncodingRecords, CapabilityItemsAfterOtherRecords) {
    Codec codec(DeviceInfo(2));
    // The first capability item only sets the resolutions of an existing record.
    std::vector<uint8_t> first(20, 0);
    PutU16(&first[0], 0x1F);
    PutU32(&first[16], 125);
    const auto block = codec.Parse(RawItemBlock({{0xFC1D, 1, U32s({3})}, {0xFC1B, 1, first}}));
    const ConfigBlockView v = View(block);
    ASSERT_EQ(v.header.recordCount, 1);
    EXPECT_EQ(GetU16(&v.Record(0)[4]), 0x1F);
    EXPECT_EQ(v.Record(0)[6], 0);
    EXPECT_EQ(GetU16(&v.Record(0)[8]), 3);
}

TEST(OutputRecords, ModeItemAfterOtherRecordsIsDropped) {
    Codec codec(DeviceInfo(2));
    // Channel names first, then a main-output mode: one block, one record size.
    const auto block = codec.Parse(RawItemBlock({{0x201, 2, std::vector<uint8_t>(72, 'a')},
                                                 {0x204, 1, U32s({0x20000})},
                                                 {0x207, 1, U32s({8, 1, 0, 1})}}));
    const ConfigBlockView v = View(block);
    EXPECT_EQ(v.header.id, 0x301);
    EXPECT_EQ(v.header.recordCount, 2);
    EXPECT_EQ(v.header.dataLength, 2u * 140);
}
