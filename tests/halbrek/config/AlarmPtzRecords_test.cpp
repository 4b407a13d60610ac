// Alarm, video-loss, alarm-output and PTZ conversions: edge cases and mended faults.
#include <gtest/gtest.h>

#include <string>

#include "ConfigCodecTestUtil.h"
#include "halbrek/DvrConfig.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::GetU64;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

// Builds one 12-byte handling record per value, with only the full-screen channel in byte 1 filled
// in.
std::vector<uint8_t> Handling(std::initializer_list<uint8_t> fullScreen) {
    std::vector<uint8_t> b;
    for (uint8_t fs : fullScreen) {
        std::vector<uint8_t> r(12, 0);
        r[1] = fs;
        b.insert(b.end(), r.begin(), r.end());
    }
    return b;
}

} // namespace

TEST(AlarmRecords, FullScreenChannelIsOneBitOrNone) {
    // 64 to 254 name no bit of the u64: they go out as none, like 255.
    const std::pair<uint8_t, uint64_t> cases[] = {{0, 1},   {5, 0x20}, {63, 1ull << 63}, {64, 0},
                                                  {100, 0}, {200, 0},  {254, 0},         {255, 0}};
    for (auto [value, mask] : cases) {
        SCOPED_TRACE(static_cast<int>(value));
        // One channel and one alarm input, so a single record is a complete write for the input id
        // 0x803 as well as for the channel ids 0x903 and 0xB02.
        Codec codec(DeviceInfo(1, 0, 1));
        Items in(codec.Build(0x803, Handling({value})));
        ASSERT_TRUE(in.ok);
        EXPECT_EQ(GetU64(in[0x808].data()), mask);
        Items motion(codec.Build(0x903, Handling({value})));
        EXPECT_EQ(GetU64(motion[0x906].data()), mask);
        Items loss(codec.Build(0xB02, Handling({value})));
        EXPECT_EQ(GetU64(loss[0xA03].data()), mask);
    }
}

TEST(AlarmRecords, FullScreenReadsTheLowestBitOfAllSixtyFour) {
    Codec codec(DeviceInfo(16, 0, 1));
    // Bits 63 and 5 are set and the lower one wins. Bit 40 in the next block is found only if the
    // scan goes past the low 32 bits.
    const auto block = codec.Parse(RawItemBlock({{0x808, 1, U64s({0x8000000000000020ull})}}));
    EXPECT_EQ(View(block).Record(0)[1], 5);
    const auto high = codec.Parse(RawItemBlock({{0x808, 1, U64s({1ull << 40})}}));
    EXPECT_EQ(View(high).Record(0)[1], 40);
}

TEST(AlarmRecords, MailSwitchAndOutputHalves) {
    Codec codec(DeviceInfo(4, 0, 1));
    const auto block =
        codec.Parse(RawItemBlock({{0x809, 1, U32s({7})}, {0x806, 1, U64s({0x900000005ull})}}));
    // The mail item 0x809 is treated as a switch here: any value but zero, such as 7, reads as 1.
    auto r = View(block).Record(0);
    EXPECT_EQ(r[2], 1);
    // Alarm inputs keep only the low half of the output mask, both ways.
    EXPECT_EQ(GetU32(&r[4]), 5u);
    EXPECT_EQ(GetU32(&r[8]), 0u);
    std::vector<uint8_t> rec(r.begin(), r.end());
    // The record now has bits in the high half, yet the alarm-input write must still send 5 alone.
    // The same record sent as video loss gives 0xFFFF in the high half and 5 in the low one.
    PutU32(&rec[8], 0xFFFF);
    Items items(codec.Build(0x803, rec));
    EXPECT_EQ(GetU64(items[0x806].data()), 5u);

    // Video loss writes the high half it read.
    Items loss(Codec(DeviceInfo(1)).Build(0xB02, rec));
    EXPECT_EQ(GetU64(loss[0xA01].data()), 0xFFFF00000005ull);
}

TEST(AlarmRecords, PtzLinkageKindsAndTables) {
    // A device entry has eight bytes: preset number, second number and preset flag in bytes 0 to
    // 2, patrol number and flag in 4 and 5, pattern flag and number in 6 and 7. A record entry has
    // four: the kind (1 preset, 2 patrol, 3 pattern), the number, the second number and a zero.
    Codec codec(DeviceInfo(1, 0, 1));
    // Bytes 2 and 5 both set: the preset wins.
    const auto block = codec.Parse(RawItemBlock({{0x80D, 1, {7, 8, 1, 0, 9, 1, 0, 0}}}));
    auto r = View(block).Record(0);
    EXPECT_EQ(r[0], 1);
    EXPECT_EQ(r[1], 7);
    EXPECT_EQ(r[2], 8);

    // 4 inputs x 8 channels: 32 device entries, the first 8 from input 0.
    Codec wide(DeviceInfo(8, 0, 4));
    std::vector<uint8_t> tables(4 * 8 * 4, 0);
    // Each entry is a patrol with its own index as the number, so an entry that lands in the wrong
    // place shows up. Entry 9 must appear at byte 8 * 9 + 4 with its flag one byte further on.
    for (size_t e = 0; e < 32; ++e) {
        tables[4 * e] = 2;
        tables[4 * e + 1] = static_cast<uint8_t>(e);
    }
    Items items(wide.Build(0x805, tables));
    ASSERT_TRUE(items.ok);
    EXPECT_EQ(items.Entry(0).recordCount, 32);
    EXPECT_EQ(items.Entry(0).dataLength, 256);
    for (size_t e = 0; e < 32; ++e) {
        EXPECT_EQ(items[0x80D][8 * e + 5], 1);
        EXPECT_EQ(items[0x80D][8 * e + 4], e);
    }

    // 16 inputs by 16 channels make 256 entries, a count that no longer fits in one byte. The
    // block is 12 bytes of header, 8 for the one item entry and 2048 of data.
    Codec sixteen(DeviceInfo(16, 0, 16));
    Items big(sixteen.Build(0x805, std::vector<uint8_t>(16 * 16 * 4, 0)));
    EXPECT_EQ(big.Entry(0).recordCount, 256);
    EXPECT_EQ(big.bytes.size(), 20u + 8 * 256);
    // Fewer tables than inputs: refused.
    EXPECT_TRUE(sixteen.Build(0x805, std::vector<uint8_t>(15 * 16 * 4, 0)).empty());
}

TEST(AlarmRecords, WritesPastSixteenBitItemsAreRefused) {
    // 91 x 91 x 8 = 66,248 bytes of PTZ linkage; 90 channels fit.
    EXPECT_TRUE(Codec(DeviceInfo(91)).Build(0x905, std::vector<uint8_t>(91 * 91 * 4)).empty());
    // 90 x 90 x 8 = 64,800 bytes stays below the 65,535 that the 16-bit length can hold.
    EXPECT_FALSE(Codec(DeviceInfo(90)).Build(0x905, std::vector<uint8_t>(90 * 90 * 4)).empty());
    // Motion areas: 101 channels fit, 102 do not.
    EXPECT_FALSE(Codec(DeviceInfo(101)).Build(0x901, std::vector<uint8_t>(101 * 2056)).empty());
    // A motion record of 2056 bytes shrinks to 648 bytes on the device. 101 rows take 65,448 bytes
    // and 102 take 66,096, so the limit applies to the size sent, not to the size of the records.
    EXPECT_TRUE(Codec(DeviceInfo(102)).Build(0x901, std::vector<uint8_t>(102 * 2056)).empty());
}

TEST(AlarmRecords, A01WritesAsMotion) {
    Codec codec(DeviceInfo(2));
    std::vector<uint8_t> recs(2 * 2056, 0);
    recs[4] = 1;
    PutU16(&recs[2056 + 6], 9);
    EXPECT_EQ(codec.Build(0xA01, recs), codec.Build(0x901, recs));
    // A refused write returns an empty block, and two refusals would compare equal above, so the
    // result must also hold something.
    EXPECT_FALSE(codec.Build(0xA01, recs).empty());
}

// The delay is 16 bits in the record and 32 on the device. 0xFFFE has to stay a plain number,
// because only its neighbour 0xFFFF stands for the device's 0xFFFFFFFF.
TEST(AlarmRecords, InputDelayAndNames) {
    Codec codec(DeviceInfo(4, 0, 1));
    std::vector<uint8_t> rec(140, 0);
    PutU16(&rec[6], 0xFFFE);
    const std::string name(50, 'x');
    // Fills all 36 bytes of the name, leaving no terminator. The write has to cut it to 35
    // characters and end it with a zero.
    std::memcpy(&rec[8], name.data(), 36);
    Items items(codec.Build(0x801, rec));
    // Four items: a header of 12 + 4 * 8 = 44 bytes, then 4 + 4 + 36 + 4 = 48 bytes of data for
    // the single input.
    ASSERT_EQ(items.bytes.size(), 44u + 48);
    EXPECT_EQ(GetU32(items[0x804].data()), 0xFFFEu);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(items[0x803].data())), name.substr(0, 35));
}

// The device has four outputs but sends two rows. The record count follows the device, and records
// without a row read as zero.
TEST(AlarmRecords, OutputsAlwaysReadAsTheDeviceCount) {
    Codec codec(DeviceInfo(4, 0, 0, 4));
    const auto block = codec.Parse(RawItemBlock({{0x704, 2, U32s({5, 6})}}));
    const ConfigBlockView v = View(block);
    EXPECT_EQ(v.header.recordCount, 4);
    EXPECT_EQ(GetU16(&v.Record(1)[2]), 6);
    EXPECT_EQ(GetU16(&v.Record(3)[2]), 0);
}

// ---- PTZ ------------------------------------------------------------------------

namespace {

// Builds a cruise record of 16 + 16 * 432 = 6928 bytes. A slot is 48 bytes of head (in use,
// number, point count, name) and 32 points of 12 bytes. The listed slots are marked in use, and
// all 32 points are filled whatever count is claimed, so a test can claim too many.
std::vector<uint8_t> CruiseRecord(uint32_t channel, uint32_t count,
                                  std::initializer_list<std::pair<uint32_t, uint32_t>> slots) {
    std::vector<uint8_t> r(6928, 0);
    PutU32(&r[0], 6928);
    PutU32(&r[8], channel);
    PutU32(&r[12], count);
    for (auto [slot, points] : slots) {
        uint8_t* s = &r[16 + 432 * slot];
        PutU32(s, 1);
        PutU32(s + 4, slot);
        PutU32(s + 8, points);
        for (uint32_t p = 0; p < 32; ++p) {
            PutU32(s + 48 + 12 * p, 0x100 + p); // low byte only is sent
            PutU32(s + 52 + 12 * p, slot);
            PutU32(s + 56 + 12 * p, 0x12345 + p); // low half only
        }
    }
    return r;
}

// Builds a record of 16 + 256 * 40 = 10256 bytes in which no preset slot is in use.
std::vector<uint8_t> PresetRecord(uint32_t channel) {
    std::vector<uint8_t> r(10256, 0);
    PutU32(&r[8], channel);
    return r;
}

} // namespace

TEST(PtzRecords, CruiseWriteTakesSlotsInUseUpToTheCount) {
    Codec codec(DeviceInfo(4));
    // Three slots are in use but the count is 2, so slots 0 and 5 are sent and slot 9 is left out.
    // Channel 3 selects the item 0xF840 + 3.
    Items items(codec.Build(0xD03, CruiseRecord(3, 2, {{0, 3}, {5, 2}, {9, 4}})));
    ASSERT_TRUE(items.ok);
    EXPECT_EQ(items.Entry(0).id, 0xF843);
    EXPECT_EQ(items.Entry(0).recordCount, 2);
    const auto d = items[0xF843];
    ASSERT_EQ(d.size(), 2u * 48 + 5 * 4);
    EXPECT_EQ(GetU32(&d[0]), 0u);
    EXPECT_EQ(GetU32(&d[48]), 5u);
    // Point offsets count from the start of the item. The points follow both 48-byte heads, so the
    // first cruise starts at 96 and the second at 96 + 3 * 4 = 108.
    EXPECT_EQ(GetU32(&d[44]), 96u);
    EXPECT_EQ(GetU32(&d[48 + 44]), 108u);
    // A point: low byte, low byte, low half.
    EXPECT_EQ(d[108], 0x00);
    EXPECT_EQ(d[109], 5);
    EXPECT_EQ(GetU16(&d[110]), 0x2345);
    EXPECT_EQ(d[112], 0x01);
}

// Counts of 40 and 0xFFFFFFFF both become 32, the number of points a slot holds. The item is
// therefore 96 + 64 * 4 bytes long, and the points sent agree with the count in each head.
TEST(PtzRecords, CruisePointsAreClampedToThirtyTwo) {
    Codec codec(DeviceInfo(4));
    Items items(codec.Build(0xD03, CruiseRecord(0, 16, {{1, 40}, {2, 0xFFFFFFFF}})));
    ASSERT_TRUE(items.ok);
    const auto d = items[0xF840];
    ASSERT_EQ(d.size(), 2u * 48 + 64 * 4);
    EXPECT_EQ(GetU32(&d[4]), 32u);
    EXPECT_EQ(GetU32(&d[48 + 4]), 32u);
}

TEST(PtzRecords, WritesNameAChannelOfTheDevice) {
    // Channels are counted from 0, so a device with two of them accepts 0 and 1 and refuses 2.
    Codec codec(DeviceInfo(2));
    EXPECT_FALSE(codec.Build(0xD02, PresetRecord(1)).empty());
    EXPECT_TRUE(codec.Build(0xD02, PresetRecord(2)).empty());
    EXPECT_TRUE(codec.Build(0xD02, PresetRecord(0xFFFFFFFF)).empty());
    EXPECT_TRUE(codec.Build(0xD03, CruiseRecord(2, 1, {{0, 1}})).empty());
    // The item ids leave room for 64 channels of each kind.
    Codec big(DeviceInfo(100));
    // Preset items run from 0xF800 to 0xF83F and cruise items start at 0xF840. A preset write for
    // channel 64 would therefore carry the id of channel 0's cruises.
    EXPECT_FALSE(big.Build(0xD02, PresetRecord(63)).empty());
    EXPECT_TRUE(big.Build(0xD02, PresetRecord(64)).empty());
    EXPECT_TRUE(big.Build(0xD03, CruiseRecord(64, 1, {{0, 1}})).empty());
}

TEST(PtzRecords, CruiseReadBoundsOffsetsAndCounts) {
    Codec codec(DeviceInfo(1));
    // Cruise 1: 50 points claimed at an offset whose points run past the
    // item; cruise 20 is skipped; cruise 2's offset lies far outside.
    const auto item = Concat({U32s({1, 50}),
                              Text("a", 36),
                              U32s({148}),
                              U32s({20, 1}),
                              Text("b", 36),
                              U32s({96}),
                              U32s({2, 3}),
                              Text("c", 36),
                              U32s({0xFFFFFFF0u}),
                              {1, 2, 3, 0},
                              {4, 5, 6, 0}});
    // The item is 3 * 48 + 2 * 4 = 152 bytes long. From offset 148 only the point 4, 5, 6 is left,
    // although the count still reads as 32 after clamping.
    const auto block = codec.Parse(RawItemBlock({{0xF840, 3, item, 48}}));
    ASSERT_FALSE(block.empty());
    auto r = View(block).Record(0);
    const uint8_t* s1 = &r[16 + 432];
    EXPECT_EQ(GetU32(s1 + 8), 32u);
    EXPECT_EQ(GetU32(s1 + 48), 4u); // the one point inside the item (at 148)
    EXPECT_EQ(GetU32(s1 + 60), 0u);
    // The unusable offset costs cruise 2 its points only; its in-use flag and its count of 3 are
    // kept.
    const uint8_t* s2 = &r[16 + 2 * 432];
    EXPECT_EQ(GetU32(s2), 1u);
    EXPECT_EQ(GetU32(s2 + 48), 0u);
    EXPECT_EQ(GetU32(s2 + 8), 3u);
}

TEST(PtzRecords, PresetReadSkipsNumbersPastTheSlots) {
    Codec codec(DeviceInfo(1));
    // The first entry has the number 0x0100 = 256, one past the last slot; the second has 255,
    // which still fits.
    const auto item = Concat({{0, 1, 1, 0}, Text("far", 36), {255, 0, 1, 0}, Text("last", 36)});
    const auto block = codec.Parse(RawItemBlock({{0xF800, 2, item}}));
    auto r = View(block).Record(0);
    // The count is the number of entries in the item, so it includes the one that was skipped.
    EXPECT_EQ(GetU32(&r[12]), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[16 + 255 * 40 + 4])), "last");
    // Number 256 must not wrap round to slot 0 or mark any other slot.
    for (size_t s = 0; s < 255; ++s)
        EXPECT_EQ(GetU16(&r[16 + 40 * s + 2]), 0) << s;
}

TEST(PtzRecords, PresetsOfManyChannelsDoNotFitTheWorkBuffer) {
    // 51 preset records fit 512 KiB, 52 do not; 75 cruise records fit, 76 do not.
    const std::pair<uint16_t, std::pair<uint16_t, DvrItemId>> cases[] = {
        {51, {0xD02, 0xF800}}, {52, {0xD02, 0xF800}}, {75, {0xD03, 0xF840}}, {76, {0xD03, 0xF840}}};
    for (auto [channels, what] : cases) {
        SCOPED_TRACE(channels);
        Codec codec(DeviceInfo(channels));
        std::vector<RawItem> items;
        const uint16_t n = channels < 64 ? channels : 64;
        // One empty item per channel is enough, since each of them adds a record to the reply. The
        // ids begin to repeat after 64.
        for (uint16_t c = 0; c < n; ++c)
            items.push_back({static_cast<DvrItemId>(what.second + c % 64), 0, {}});
        // Cruise items share their 64 ids: repeat them for 75 and 76 records.
        for (uint16_t c = n; c < channels; ++c)
            items.push_back({static_cast<DvrItemId>(what.second + c % 64), 0, {}});
        const size_t recordSize = DvrConfigRecordSize(what.first);
        // The output block needs a 12-byte header and its records. 51 presets take 523,068 of the
        // 524,288 bytes and 52 would take 533,324; 75 cruises take 519,612 and 76 would take
        // 526,540.
        const bool fits = 12 + channels * recordSize <= static_cast<size_t>(kWorkBuffer);
        // The fill value shows whether a refused parse has touched the buffer: the size has to be
        // checked before the first byte is written.
        std::vector<uint8_t> out(kWorkBuffer, 0xAB);
        const auto reply = RawItemBlock(items);
        const int32_t got = codec.parser.ParseItems(
            reply.data(), static_cast<int32_t>(reply.size()), out.data(), kWorkBuffer);
        EXPECT_EQ(got > 0, fits);
        if (!fits) {
            EXPECT_TRUE(std::all_of(out.begin(), out.end(), [](uint8_t b) { return b == 0xAB; }));
        }
    }
}

TEST(PtzRecords, CruiseTableRewrittenByTheSessionIsRead) {
    // The live session appends a cruise by rewriting the item itself: the
    // cruise count at 14 and the length at 16 follow, the record length at
    // 18 keeps its old value.
    Codec codec(DeviceInfo(1));
    const auto item = Concat({U32s({0, 1}),
                              Text("cruise01", 36),
                              U32s({96}),
                              U32s({1, 1}),
                              Text("cruise02", 36),
                              U32s({100}),
                              {1, 2, 3, 0},
                              {4, 5, 6, 0}});
    // Two heads and two points make 104 bytes, while the record length still says 52, the size of
    // a table with one cruise and one point.
    auto block = RawItemBlock({{0xF840, 2, item, 52}});
    ASSERT_EQ(GetU16(&block[14]), 2);
    ASSERT_EQ(GetU16(&block[16]), 104);
    const auto parsed = codec.Parse(block);
    auto r = View(parsed).Record(0);
    // Cruise 1 has its only point at offset 100, so its first value is the 4 of the second point.
    EXPECT_EQ(GetU32(&r[16 + 432 + 48]), 4u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(&r[16 + 432 + 12])), "cruise02");
}

TEST(PtzRecords, PresetItemsAfterOtherRecordsAreDropped) {
    Codec codec(DeviceInfo(2));
    const auto block =
        codec.Parse(RawItemBlock({{0x203, 2, {1, 2, 3, 4, 5, 6, 7, 8}}, {0xF800, 0, {}}}));
    const ConfigBlockView v = View(block);
    EXPECT_EQ(v.header.id, 0xD01);
    EXPECT_EQ(v.header.recordCount, 2);
}
