// Round trips of the alarm-input, motion, video-loss, alarm-output,
// exception and PTZ ids.
#include "ConfigRoundTrip.h"
#include "halbrek/DvrConfig.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::GetU64;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

using Check = RoundTrip::Check;

// Device PTZ linkage entries: preset 3 (second number 4), patrol 2, pattern 9, none.
const std::vector<uint8_t> kPtzEntries = {3, 4, 1, 0, 0, 0, 0, 0, //
                                          0, 0, 0, 0, 2, 1, 0, 0, //
                                          0, 0, 0, 0, 0, 0, 1, 9, //
                                          0, 0, 0, 0, 0, 0, 0, 0};

// Checks the two records that kPtzEntries must give. The four device entries are taken in order,
// two per record, and shrink from eight bytes to four: kind, number, second number, zero. The
// entry with no flag set becomes kind 0.
void CheckPtzTable(const ConfigBlockView& v) {
    const uint8_t want[2][8] = {{1, 3, 4, 0, 2, 2, 0, 0}, {3, 9, 0, 0, 0, 0, 0, 0}};
    for (size_t r = 0; r < 2; ++r) {
        auto rec = v.Record(r);
        // Has to stop here on a wrong size, because the comparison below takes eight expected
        // bytes for granted.
        ASSERT_EQ(rec.size(), 8u);
        EXPECT_TRUE(std::equal(rec.begin(), rec.end(), want[r])) << r;
    }
}

// Builds two device rows of 648 bytes: a 32-bit value (3, then 4), the 16-bit values 22 and 15,
// and 640 bytes of map. The value and the map differ between the rows, so mixed-up channels show.
std::vector<uint8_t> MotionRows() {
    std::vector<uint8_t> rows;
    for (uint8_t c = 0; c < 2; ++c)
        rows = Concat({rows, U32s({c + 3u}), {22, 0, 15, 0}, Pattern(640, c)});
    return rows;
}

// Two cruises: 3 points at 96, 2 points at 108, in a 116-byte item.
std::vector<uint8_t> CruiseItem() {
    // The numbers 1 and 4 leave gaps on purpose: slots are chosen by cruise number, and filling
    // them by position would fail the checks.
    return Concat({U32s({1, 3}),
                   Text("front", 36),
                   U32s({96}),
                   U32s({4, 2}),
                   Text("back", 36),
                   U32s({108}),
                   {1, 2, 0x34, 0x12},
                   {3, 4, 5, 0},
                   {6, 7, 8, 0},
                   {9, 10, 11, 0},
                   {12, 13, 14, 0}});
}

// The second entry has 5 as its in-use value, to show that the read reduces it to 1.
std::vector<uint8_t> PresetEntries() {
    return Concat({{3, 0, 1, 0}, Text("door", 36), {10, 0, 5, 0}, Text("gate", 36)});
}

// Gives the data expected from the preset write: all 256 slots of 40 bytes, with each preset at
// its number times 40. Unused slots are zero throughout, number included, and the in-use value of
// preset 10 is now 1 instead of the 5 it was read with.
std::vector<uint8_t> PresetSlots() {
    std::vector<uint8_t> slots(256 * 40, 0);
    const auto door = Concat({{3, 0, 1, 0}, Text("door", 36)});
    const auto gate = Concat({{10, 0, 1, 0}, Text("gate", 36)});
    std::copy(door.begin(), door.end(), slots.begin() + 3 * 40);
    std::copy(gate.begin(), gate.end(), slots.begin() + 10 * 40);
    return slots;
}

// Builds the table that both tests below walk through. A case names the id, the device, the items
// of its reply, the id, count and size of the records expected from reading them, and a check of
// their contents. The last field holds a block where the write has to differ from the items read,
// as with the presets, and is nullopt elsewhere.
std::vector<RoundTrip> AlarmCases() {
    std::vector<RoundTrip> t;
    const auto in2 = DeviceInfo(2, 0, 2, 0);

    t.push_back({"alarm inputs",
                 0x801,
                 in2,
                 {{0x801, 2, U32s({1, 0})},
                  {0x802, 2, U32s({0, 1})},
                  {0x803, 2, Concat({Text("door", 36), Text("window", 36)})},
                  {0x804, 2, U32s({10, 0xFFFFFFFFu})}},
                 0,
                 0x801,
                 2,
                 140,
                 [](const ConfigBlockView& v) {
                     auto a = v.Record(0);
                     auto b = v.Record(1);
                     // Items 0x801 and 0x802 land in neighbouring bytes 4 and 5. Their rows are
                     // opposite, 1 0 against 0 1, so swapping the two would be noticed.
                     EXPECT_EQ(a[4], 1);
                     EXPECT_EQ(b[5], 1);
                     EXPECT_EQ(GetU16(&a[6]), 10);
                     // The 32-bit 0xFFFFFFFF narrows to 0xFFFF, while an ordinary value such as 10
                     // is kept.
                     EXPECT_EQ(GetU16(&b[6]), 0xFFFF);
                     EXPECT_EQ(TextAt(b, 8), "window");
                 },
                 std::nullopt});

    // Eight channels but two alarm inputs: the number of records follows the inputs. The mask 0x20
    // can still name channel 5, because the mask refers to channels, not to inputs.
    t.push_back({"alarm input handling",
                 0x803,
                 DeviceInfo(8, 0, 2, 0),
                 {{0x805, 2, U32s({1, 0})},
                  {0x806, 2, U64s({0x5, 0x3})},
                  {0x808, 2, U64s({0x20, 0})},
                  {0x809, 2, U32s({1, 0})}},
                 0,
                 0x803,
                 2,
                 12,
                 [](const ConfigBlockView& v) {
                     auto a = v.Record(0);
                     auto b = v.Record(1);
                     EXPECT_EQ(a[0], 1);
                     EXPECT_EQ(a[1], 5); // past the two rows: still channel 5
                     // An empty mask names no channel and reads as 255, since 0 is a valid
                     // channel.
                     EXPECT_EQ(b[1], 255);
                     EXPECT_EQ(a[2], 1);
                     EXPECT_EQ(a[3], 0);
                     EXPECT_EQ(GetU32(&a[4]), 5u);
                     EXPECT_EQ(GetU32(&b[4]), 3u);
                     EXPECT_EQ(GetU32(&a[8]), 0u);
                 },
                 std::nullopt});

    // Two rows of 8-byte masks per item. The different pattern seeds keep the two items apart in
    // the check.
    const auto masks2 = Pattern(16, 40);
    const auto masks2b = Pattern(16, 80);
    // Shared by the alarm-input, motion and video-loss triggers. The first item of each reply
    // fills bytes 16 to 23 of the 32-byte record and the second fills bytes 0 to 7. Each mask sits
    // in a 16-byte half whose upper eight bytes must read as zero.
    const Check triggers = [masks2, masks2b](const ConfigBlockView& v) {
        for (size_t r = 0; r < 2; ++r) {
            auto rec = v.Record(r);
            EXPECT_TRUE(std::equal(&rec[16], &rec[24], masks2.begin() + 8 * r));
            EXPECT_TRUE(std::equal(&rec[0], &rec[8], masks2b.begin() + 8 * r));
            EXPECT_EQ(GetU64(&rec[8]), 0u);
            EXPECT_EQ(GetU64(&rec[24]), 0u);
        }
    };
    t.push_back({"alarm input triggers",
                 0x804,
                 in2,
                 {{0x807, 2, masks2}, {0x80E, 2, masks2b}},
                 0,
                 0x804,
                 2,
                 32,
                 triggers,
                 std::nullopt});

    // Two inputs by two channels need four linkage entries, so each record holds two of them.
    t.push_back({"alarm input ptz",
                 0x805,
                 in2,
                 {{0x80D, 4, kPtzEntries}},
                 0,
                 0x805,
                 2,
                 8,
                 CheckPtzTable,
                 std::nullopt});

    const auto ch2 = DeviceInfo(2);
    const auto motion = MotionRows();
    t.push_back({"motion",
                 0x901,
                 ch2,
                 {{0x901, 2, U32s({1, 0})}, {0x902, 2, motion}, {0x903, 2, U32s({5, 30})}},
                 0,
                 0x901,
                 2,
                 2056,
                 [motion](const ConfigBlockView& v) {
                     // The three items come together in one record: the switch 0x901 at byte 4,
                     // the value from 0x903 at byte 6, and the row from 0x902 from byte 8 on.
                     auto b = v.Record(1);
                     EXPECT_EQ(v.Record(0)[4], 1);
                     EXPECT_EQ(GetU16(&b[6]), 30);
                     EXPECT_EQ(GetU32(&b[8]), 4u);
                     EXPECT_EQ(GetU16(&b[12]), 22);
                     EXPECT_EQ(GetU16(&b[14]), 15);
                     // Skips the first 648-byte row and the eight leading bytes of the second,
                     // which leaves the second map. It fills bytes 16 to 655 of a 2056-byte
                     // record.
                     EXPECT_TRUE(std::equal(&b[16], &b[656], motion.begin() + 648 + 8));
                 },
                 std::nullopt});

    t.push_back({"motion handling",
                 0x903,
                 ch2,
                 {{0x904, 2, U64s({0x1, 0x2})},
                  {0x906, 2, U64s({0x2, 0})},
                  {0x907, 2, U32s({7, 0})},
                  {0x90C, 2, U32s({0, 1})}},
                 0,
                 0x903,
                 2,
                 12,
                 [](const ConfigBlockView& v) {
                     auto a = v.Record(0);
                     // The mask 0x2 has only bit 1 set, which is channel 1.
                     EXPECT_EQ(a[1], 1);
                     EXPECT_EQ(a[2], 7); // the motion mail item is not a switch
                     EXPECT_EQ(v.Record(1)[0], 1);
                     EXPECT_EQ(GetU32(&v.Record(1)[4]), 2u);
                 },
                 std::nullopt});

    // Uses the same layout and check as the alarm-input triggers; only the item ids differ.
    t.push_back({"motion triggers",
                 0x904,
                 ch2,
                 {{0x905, 2, masks2}, {0x90D, 2, masks2b}},
                 0,
                 0x904,
                 2,
                 32,
                 triggers,
                 std::nullopt});
    t.push_back({"motion ptz",
                 0x905,
                 ch2,
                 {{0x909, 4, kPtzEntries}},
                 0,
                 0x905,
                 2,
                 8,
                 CheckPtzTable,
                 std::nullopt});

    // Video loss keeps the high half of its output mask both ways.
    t.push_back({"video loss handling",
                 0xB02,
                 ch2,
                 {{0xA01, 2, U64s({0x100000003ull, 0x8})},
                  {0xA03, 2, U64s({0, 0x1})},
                  {0xA04, 2, U32s({1, 0})},
                  {0xA09, 2, U32s({0, 1})}},
                 0,
                 0xB02,
                 2,
                 12,
                 [](const ConfigBlockView& v) {
                     auto a = v.Record(0);
                     // The mask 0x100000003 is split in two: the low half 3 goes to byte 4 and the
                     // high half 1 to byte 8. An alarm input would read the high half as zero.
                     EXPECT_EQ(GetU32(&a[4]), 3u);
                     EXPECT_EQ(GetU32(&a[8]), 1u);
                     // Row 0 has an empty mask and reads as 255, while row 1 has bit 0 set and
                     // reads as channel 0.
                     EXPECT_EQ(a[1], 255);
                     EXPECT_EQ(v.Record(1)[1], 0);
                     EXPECT_EQ(a[2], 1);
                     EXPECT_EQ(v.Record(1)[0], 1);
                 },
                 std::nullopt});
    t.push_back({"video loss triggers",
                 0xB03,
                 ch2,
                 {{0xA02, 2, masks2}, {0xA0A, 2, masks2b}},
                 0,
                 0xB03,
                 2,
                 32,
                 triggers,
                 std::nullopt});
    t.push_back({"video loss ptz",
                 0xB04,
                 ch2,
                 {{0xA06, 4, kPtzEntries}},
                 0,
                 0xB04,
                 2,
                 8,
                 CheckPtzTable,
                 std::nullopt});

    // 0xA03 and 0xA04 read single items and write one row per channel.
    const auto ch1 = DeviceInfo(1);
    // This id reads and writes different items. The output mask is read whole, as 1 and 2, but
    // only its low half is written back. The channel in 0xB03 is a plain number both ways, 32 bits
    // when read and 64 when written, so 4 stays 4 and does not become a mask. The value of record
    // byte 2 is read from 0xB05 and written to 0xB04.
    t.push_back({"alarm set a03",
                 0xA03,
                 ch1,
                 {{0xB01, 1, U64s({0x200000001ull})},
                  {0xB03, 1, U32s({4})},
                  {0xB05, 1, U32s({1})},
                  {0xB07, 1, U32s({1})}},
                 0,
                 0xA03,
                 1,
                 12,
                 [](const ConfigBlockView& v) {
                     auto r = v.Record(0);
                     EXPECT_EQ(GetU32(&r[4]), 1u);
                     EXPECT_EQ(GetU32(&r[8]), 2u);
                     EXPECT_EQ(r[1], 4);
                     EXPECT_EQ(r[2], 1);
                     EXPECT_EQ(r[0], 1);
                 },
                 RawItemBlock({{0xB01, 1, U64s({1})},
                               {0xB03, 1, U64s({4})},
                               {0xB04, 1, U32s({1})},
                               {0xB07, 1, U32s({1})}})});
    // The device sends both values as text of 8 bytes and expects 64-bit integers back, so the
    // write has to parse the text, sign included: "-7" goes out as the two's complement of 7. In
    // the record 0xB09 comes first and 0xB02 starts at byte 16.
    t.push_back(
        {"alarm set a04",
         0xA04,
         ch1,
         {{0xB02, 1, Text("-7", 8)}, {0xB09, 1, Text("42", 8)}},
         0,
         0xA04,
         1,
         32,
         [](const ConfigBlockView& v) {
             auto r = v.Record(0);
             EXPECT_EQ(TextAt(r, 0), "42");
             EXPECT_EQ(TextAt(r, 16), "-7");
         },
         RawItemBlock({{0xB02, 1, U64s({static_cast<uint64_t>(-7)})}, {0xB09, 1, U64s({42})}})});

    // Three rows from a device with two outputs: two records.
    t.push_back({"alarm outputs",
                 0xC01,
                 DeviceInfo(4, 0, 0, 2),
                 {{0x703, 3, Concat({Text("siren", 36), Text("light", 36), Text("extra", 36)})},
                  {0x704, 3, U32s({5, 10, 15})}},
                 0,
                 0xC01,
                 2,
                 136,
                 [](const ConfigBlockView& v) {
                     // The value of 0x704 sits at byte 2 and the name at byte 4 of the record. The
                     // row named "extra" is gone after the read, so the write sends two rows, not
                     // three.
                     EXPECT_EQ(GetU16(&v.Record(0)[2]), 5);
                     EXPECT_EQ(TextAt(v.Record(1), 4), "light");
                 },
                 RawItemBlock({{0x703, 2, Concat({Text("siren", 36), Text("light", 36)})},
                               {0x704, 2, U32s({5, 10})}})});
    // These settings belong to the device as a whole: one record, although it has two channels.
    t.push_back({"alarm output settings",
                 0xC03,
                 ch2,
                 {{0x701, 1, U32s({1})}, {0x702, 1, U32s({300})}},
                 0,
                 0xC03,
                 1,
                 4,
                 [](const ConfigBlockView& v) {
                     EXPECT_EQ(v.Record(0)[0], 1);
                     EXPECT_EQ(GetU16(&v.Record(0)[2]), 300);
                 },
                 std::nullopt});

    // Shared by the three exception ids. Bytes 0 to 3 come from item 0x11B, which all of them
    // receive. The three items of the id itself follow: a 32-bit value at 4, a 64-bit value at 8
    // with both halves kept, and a 32-bit value at 16.
    const auto exceptionCheck = [](const ConfigBlockView& v) {
        auto r = v.Record(0);
        EXPECT_EQ(GetU32(&r[0]), 0xFFFFFFFFu);
        EXPECT_EQ(GetU32(&r[4]), 1u);
        EXPECT_EQ(GetU64(&r[8]), 0x300000001ull);
        EXPECT_EQ(GetU32(&r[16]), 1u);
    };
    // Of the three exception ids, this is the one whose write includes 0x11B.
    t.push_back({"disk full",
                 0x1100,
                 ch2,
                 {{0x11B, 1, U32s({0xFFFFFFFFu})},
                  {0xF01, 1, U32s({1})},
                  {0xF02, 1, U64s({0x300000001ull})},
                  {0xF03, 1, U32s({1})}},
                 0,
                 0x1100,
                 1,
                 20,
                 exceptionCheck,
                 std::nullopt});
    for (uint16_t id : {uint16_t{0x1101}, uint16_t{0x1102}}) {
        // The ids take three consecutive items each: 0xF04 to 0xF06 for 0x1101, and 0xF07 to 0xF09
        // for 0x1102.
        const uint16_t first = id == 0x1101 ? 0xF04 : 0xF07;
        const std::vector<RawItem> own = {
            {first, 1, U32s({1})},
            {static_cast<uint16_t>(first + 1), 1, U64s({0x300000001ull})},
            {static_cast<uint16_t>(first + 2), 1, U32s({1})}};
        // The reply starts with the shared item and the id's own items are added after it. Keeping
        // them in a separate list lets the same list serve as the expected write.
        std::vector<RawItem> reply = {{0x11B, 1, U32s({0xFFFFFFFFu})}};
        reply.insert(reply.end(), own.begin(), own.end());
        // Read with the id 0x1100; written without the shared item 0x11B.
        t.push_back({"exception " + std::to_string(id), id, ch2, reply, 0, 0x1100, 1, 20,
                     exceptionCheck, RawItemBlock(own)});
    }

    t.push_back({"ptz serial",
                 0xD01,
                 ch2,
                 {{0x203, 2, {3, 7, 1, 1, 5, 2, 9, 0}}},
                 0,
                 0xD01,
                 2,
                 32,
                 [](const ConfigBlockView& v) {
                     // The four bytes of a row are spread over the record in a different order:
                     // byte 0 becomes the 32-bit value at 12, byte 1 the one at 8, byte 2 goes to
                     // 5 and byte 3 to 4. Row 0 has 1 in both of its last bytes and cannot tell
                     // those two apart, so the 9 in row 1 does it.
                     auto a = v.Record(0);
                     EXPECT_EQ(a[4], 1);
                     EXPECT_EQ(a[5], 1);
                     EXPECT_EQ(GetU32(&a[8]), 7u);
                     EXPECT_EQ(GetU32(&a[12]), 3u);
                     EXPECT_EQ(v.Record(1)[5], 9);
                 },
                 std::nullopt});

    // Two channels read as two records; the write sends record 0 (channel 0)
    // with all 256 slots.
    t.push_back({"ptz presets",
                 0xD02,
                 ch2,
                 {{0xF800, 2, PresetEntries()}, {0xF801, 0, {}}},
                 0,
                 0xD02,
                 2,
                 10256,
                 [](const ConfigBlockView& v) {
                     auto a = v.Record(0);
                     EXPECT_EQ(GetU32(&a[0]), 10256u);
                     EXPECT_EQ(GetU32(&a[8]), 0u);
                     EXPECT_EQ(GetU32(&a[12]), 2u);
                     // A preset goes to the slot of its own number, so number 3 is found at 16 + 3
                     // * 40.
                     EXPECT_EQ(GetU16(&a[16 + 3 * 40]), 3);
                     EXPECT_EQ(GetU16(&a[16 + 3 * 40 + 2]), 1);
                     EXPECT_EQ(TextAt(a, 16 + 10 * 40 + 4), "gate");
                     EXPECT_EQ(GetU16(&a[16 + 10 * 40 + 2]), 1); // in use 5 reads as 1
                     EXPECT_EQ(GetU16(&a[16 + 4 * 40 + 2]), 0);
                     // The empty item 0xF801 still gives the second channel a record, with a count
                     // of 0.
                     EXPECT_EQ(GetU32(&v.Record(1)[12]), 0u);
                 },
                 RawItemBlock({{0xF800, 256, PresetSlots(), 40}})});

    const auto cruises = CruiseItem();
    t.push_back({"ptz cruises",
                 0xD03,
                 DeviceInfo(1),
                 {{0xF840, 2, cruises, 116}},
                 0,
                 0xD03,
                 1,
                 6928,
                 [](const ConfigBlockView& v) {
                     auto r = v.Record(0);
                     EXPECT_EQ(GetU32(&r[0]), 6928u);
                     EXPECT_EQ(GetU32(&r[12]), 2u); // 116 / 48
                     // Slot 1 starts after the 16-byte head and one slot of 432 bytes.
                     const uint8_t* s1 = &r[16 + 432];
                     EXPECT_EQ(GetU32(s1), 1u);
                     EXPECT_EQ(GetU32(s1 + 4), 1u);
                     EXPECT_EQ(GetU32(s1 + 8), 3u);
                     EXPECT_EQ(TextAt(r, 16 + 432 + 12), "front");
                     EXPECT_EQ(GetU32(s1 + 48), 1u);
                     EXPECT_EQ(GetU32(s1 + 52), 2u);
                     // A point takes four bytes on the device and three 32-bit fields in the
                     // record. Its last two bytes are one little-endian number, so 0x34, 0x12
                     // reads as 0x1234.
                     EXPECT_EQ(GetU32(s1 + 56), 0x1234u);
                     // Cruise 4 is second in the item but belongs in slot 4. Its points start at
                     // offset 108, with 9, 10, 11.
                     const uint8_t* s4 = &r[16 + 4 * 432];
                     EXPECT_EQ(GetU32(s4 + 8), 2u);
                     EXPECT_EQ(GetU32(s4 + 48), 9u);
                     EXPECT_EQ(GetU32(s4 + 56), 11u);
                     EXPECT_EQ(GetU32(s4 + 60), 12u);
                     // Points are 12 bytes apart from byte 48 on, so a third one would be at 48 +
                     // 2 * 12 = 72. The cruise has two, and the rest stays zero.
                     EXPECT_EQ(GetU32(s4 + 72), 0u); // no third point
                     EXPECT_EQ(GetU32(&r[16]), 0u);  // slot 0 unused
                 },
                 std::nullopt});

    // Two records of 72 bytes, which have to arrive unchanged. The empty block at the end of the
    // case means that writing this id produces nothing.
    std::vector<uint8_t> protocols = Pattern(144, 3);
    t.push_back({"ptz protocols",
                 0xD04,
                 ch2,
                 {{0xFC2A, 2, protocols}},
                 0,
                 0xD04,
                 2,
                 72,
                 [protocols](const ConfigBlockView& v) {
                     EXPECT_TRUE(std::equal(v.data.begin(), v.data.end(), protocols.begin()));
                 },
                 std::vector<uint8_t>{}});
    return t;
}

} // namespace

TEST(AlarmRoundTrip, EveryIdReadsAndWritesItsItems) {
    for (const RoundTrip& c : AlarmCases())
        CheckRoundTrip(c);
}

// Walks the same table as the round trip, so a case added to AlarmCases is covered by both tests.
TEST(AlarmRoundTrip, ItemListsFollowTheMap) {
    for (const RoundTrip& c : AlarmCases())
        CheckItemList(c);
}
