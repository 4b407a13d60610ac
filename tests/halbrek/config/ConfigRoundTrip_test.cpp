// Per id: a device reply built by hand from the item layouts -> public block
// (fields checked at their offsets) -> item block written back, which equals
// the reply or differs only as documented for that id.
#include "ConfigRoundTrip.h"
#include "halbrek/DvrConfig.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

using Check = RoundTrip::Check;

// Builds a layout item by hand: the words kept and used, then one word per window, padded with
// 0xFFFFFFFF. words includes the two leading words, so 34 leaves room for 32 windows and gives 136
// bytes. A longer windows list is not cut.
std::vector<uint8_t> Layout(uint32_t kept, uint32_t used, std::vector<int32_t> windows,
                            size_t words) {
    std::vector<uint32_t> w = {kept, used};
    for (int32_t c : windows)
        w.push_back(static_cast<uint32_t>(c));
    while (w.size() < words)
        w.push_back(0xFFFFFFFFu);
    return U32s(w);
}

// Each case is filled by position in the order of RoundTrip's fields, from the name to the
// expected write. A last member of std::nullopt demands the reply back byte for byte, trailer
// included, while an empty vector demands that Build returns nothing at all. The checks run after
// this function has returned, so a check that needs a local buffer must capture it by copy.
std::vector<RoundTrip> ConfigCases() {
    std::vector<RoundTrip> t;
    const auto ch4 = DeviceInfo(4);

    t.push_back(
        {"identity",
         0x101,
         ch4,
         {{0x102, 1, U32s({4242})}, {0x103, 1, Text("Lobby DVR", 36)}, {0x106, 1, U32s({7})}},
         0,
         0x101,
         1,
         468,
         [](const ConfigBlockView& v) {
             auto r = v.Record(0);
             EXPECT_EQ(GetU32(&r[4]), 4242u);
             EXPECT_EQ(TextAt(r, 72), "Lobby DVR");
             EXPECT_EQ(r[456], 7);
         },
         // Item 0x106 is read only.
         RawItemBlock({{0x102, 1, U32s({4242})}, {0x103, 1, Text("Lobby DVR", 36)}})});

    t.push_back({"system settings",
                 0x102,
                 ch4,
                 {{0x104, 1, U32s({1})},
                  {0x105, 1, U32s({1})},
                  {0x10C, 1, U32s({4})},
                  {0x112, 1, U32s({60})},
                  {0x113, 1, U32s({9})},
                  {0x114, 1, U32s({2})},
                  {0x115, 1, U32s({8})},
                  {0xFC0F, 1, U32s({3})},
                  {0xFC12, 1, U32s({77})},
                  {0xFC17, 1, U32s({0x7F})}},
                 0,
                 0x102,
                 1,
                 52,
                 [](const ConfigBlockView& v) {
                     auto r = v.Record(0);
                     // The offsets do not follow the item order: 0x114 (2) lands at 12, 0x112 (60)
                     // at 20 and 0x10C (4) at 24. No item feeds offsets 0, 8 and 40, which must
                     // stay 0.
                     const std::pair<int, uint32_t> want[] = {
                         {4, 1},  {12, 2},    {16, 8},  {20, 60}, {24, 4}, {28, 1}, {32, 9},
                         {36, 3}, {44, 0x7F}, {48, 77}, {0, 0},   {8, 0},  {40, 0}};
                     for (auto [off, val] : want)
                         EXPECT_EQ(GetU32(&r[off]), val) << off;
                 },
                 // Nothing marked as changed: the bare header is sent.
                 RawItemBlock({})});

    t.push_back({"date and time",
                 0x103,
                 ch4,
                 {{0x10A, 1, U32s({1})},
                  {0x10B, 1, U32s({2})},
                  {0x10D, 1, U32s({14})},
                  {0x10E, 1, U32s({1})},
                  {0x10F, 1, Text("pool.ntp.org", 132)},
                  {0x11C, 1, U32s({0x1234})}},
                 0,
                 0x103,
                 1,
                 272,
                 [](const ConfigBlockView& v) {
                     // The numbers take four bytes each in the reply but only one or two here:
                     // four of them become the bytes at 4 to 7, and 0x11C the 16-bit field at 8.
                     // Writing has to widen them again.
                     auto r = v.Record(0);
                     EXPECT_EQ(r[4], 1);
                     EXPECT_EQ(r[5], 2);
                     EXPECT_EQ(r[6], 14);
                     EXPECT_EQ(r[7], 1);
                     EXPECT_EQ(GetU16(&r[8]), 0x1234);
                     EXPECT_EQ(TextAt(r, 12), "pool.ntp.org");
                 },
                 std::nullopt});

    // These 28 bytes pass through unchanged in both directions. The reply also has 40 zero bytes
    // after its data, and since the reply itself is expected back, Build has to append the same
    // 40.
    const auto dst = Pattern(28, 3);
    t.push_back({"daylight saving",
                 0x104,
                 ch4,
                 {{0x117, 1, dst}},
                 40,
                 0x104,
                 1,
                 28,
                 [dst](const ConfigBlockView& v) {
                     auto r = v.Record(0);
                     EXPECT_TRUE(std::equal(r.begin(), r.end(), dst.begin()));
                 },
                 std::nullopt});

    // 16 channels in four-window pages: four pages in use, the rest empty.
    const auto ch16 = DeviceInfo(16);
    std::vector<int32_t> windows16;
    for (int c = 0; c < 16; ++c)
        windows16.push_back(c);
    // Sixteen 4-byte values go into an entry whose count is 1, so the case gives the record length
    // 4 itself; RawItemBlock would otherwise store 64 / 1 = 64.
    std::vector<uint32_t> dwell(16, 0);
    dwell[0] = 5;
    t.push_back({"main output",
                 0x201,
                 ch16,
                 {{0x204, 1, U32s({0x20000})},
                  {0x205, 1, U32s(dwell), 4},
                  {0x207, 1, Layout(8, 4, windows16, 34), 136}},
                 0,
                 0x201,
                 16,
                 136,
                 [](const ConfigBlockView& v) {
                     for (size_t p = 0; p < 16; ++p) {
                         auto r = v.Record(p);
                         EXPECT_EQ(GetU16(&r[0]), p == 0 ? 5 : 0) << p;
                         EXPECT_EQ(GetU16(&r[2]), 16);
                         EXPECT_EQ(GetU32(&r[4]), 0x20000u);
                         // The item lists a channel per window, the record a window per channel:
                         // byte 8 + n tells in which window of page p channel n appears, or 0xFF.
                         // Channel 6 is on page 1, so record 1 holds 6 % 4 = 2 at byte 14 and the
                         // other records hold 0xFF there.
                         for (size_t n = 0; n < 128; ++n) {
                             const bool shown = p < 4 && n / 4 == p;
                             EXPECT_EQ(r[8 + n], shown ? n % 4 : 0xFF) << p << " " << n;
                         }
                     }
                 },
                 std::nullopt});

    t.push_back({"spot output",
                 0x202,
                 ch4,
                 {{0x20D, 1, U32s({0x10000})},
                  {0x20E, 1, U32s({10})},
                  {0x20F, 1, Layout(32, 4, {0, 1, 2, 3}, 34), 136}},
                 0,
                 0x202,
                 4,
                 136,
                 [](const ConfigBlockView& v) {
                     // With one window per page, page p shows channel p in window 0, and the next
                     // channel, wrapping round at 4, must be absent. Item 0x20E carries a single
                     // value, so the later records hold 0.
                     for (size_t p = 0; p < 4; ++p) {
                         auto r = v.Record(p);
                         EXPECT_EQ(GetU16(&r[0]), p == 0 ? 10 : 0);
                         EXPECT_EQ(r[8 + p], 0);
                         EXPECT_EQ(r[8 + (p + 1) % 4], 0xFF);
                     }
                 },
                 std::nullopt});

    // Both entries claim two records, like the audio count in the device information, but carry
    // one 4-byte value. The record length is therefore given as 4, where the default would be 4 /
    // 2 = 2. The public block still has just one record.
    t.push_back({"live audio",
                 0x203,
                 DeviceInfo(4, 2),
                 {{0x107, 2, U32s({1}), 4}, {0x108, 2, U32s({80}), 4}},
                 0,
                 0x203,
                 1,
                 4,
                 [](const ConfigBlockView& v) {
                     auto r = v.Record(0);
                     EXPECT_EQ(GetU16(&r[0]), 1);
                     EXPECT_EQ(r[2], 80);
                     EXPECT_EQ(r[3], 1);
                 },
                 std::nullopt});

    t.push_back(
        {"local display",
         0x204,
         ch4,
         {{0x110, 1, U32s({0, 0x15})}, {0x11E, 1, U32s({1})}, {0x202, 4, U32s({1, 0, 1, 1})}},
         4,
         0x204,
         1,
         292,
         [](const ConfigBlockView& v) {
             auto r = v.Record(0);
             EXPECT_EQ(GetU32(&r[4]), 0x15u);
             // The device has four channels, so 0x202 fills bytes 36 to 39 and the fifth byte
             // stays 0.
             const uint8_t names[] = {1, 0, 1, 1, 0};
             for (int n = 0; n < 5; ++n)
                 EXPECT_EQ(r[36 + n], names[n]);
             for (int n = 0; n < 128; ++n)
                 EXPECT_EQ(r[164 + n], 1);
         },
         std::nullopt});

    t.push_back({"channel names",
                 0x301,
                 DeviceInfo(3),
                 {{0x201, 3, Concat({Text("Gate", 36), Text("Yard", 36), Text("Hall", 36)})},
                  {0x202, 3, U32s({1, 0, 1})}},
                 0,
                 0x301,
                 3,
                 140,
                 [](const ConfigBlockView& v) {
                     EXPECT_EQ(TextAt(v.Record(1), 8), "Yard");
                     EXPECT_EQ(GetU32(&v.Record(2)[4]), 1u);
                     EXPECT_EQ(GetU32(&v.Record(1)[4]), 0u);
                 },
                 std::nullopt});

    // A reply that is not converted still yields a block: a header whose id, count and size are 0,
    // with no data behind it. Writing returns an empty vector, not an item block without entries.
    t.push_back({"not converted",
                 0x302,
                 ch4,
                 {{0x210, 1, U32s({1, 2})}},
                 0,
                 0,
                 0,
                 0,
                 [](const ConfigBlockView& v) { EXPECT_EQ(v.data.size(), 0u); },
                 std::vector<uint8_t>{}});

    t.push_back({"on-screen positions",
                 0x303,
                 ch4,
                 {{0x211, 1, {10, 0, 20, 0, 1, 0, 0, 0}}, {0x212, 1, {30, 0, 40, 0, 0, 0, 0, 0}}},
                 0,
                 0x303,
                 1,
                 200,
                 [](const ConfigBlockView& v) {
                     // The two items change places: 0x212 supplies the byte at 4 and the position
                     // at 8 and 10, 0x211 the byte at 5 and the position at 12 and 14.
                     auto r = v.Record(0);
                     EXPECT_EQ(r[4], 0);
                     EXPECT_EQ(r[5], 1);
                     EXPECT_EQ(GetU16(&r[8]), 30);
                     EXPECT_EQ(GetU16(&r[10]), 40);
                     EXPECT_EQ(GetU16(&r[12]), 10);
                     EXPECT_EQ(GetU16(&r[14]), 20);
                 },
                 std::nullopt});

    const auto masks = Pattern(128, 9);
    t.push_back({"privacy masks",
                 0x304,
                 DeviceInfo(2),
                 {{0x213, 2, masks}},
                 0,
                 0x304,
                 2,
                 68,
                 [masks](const ConfigBlockView& v) {
                     // Each record starts with its own size, 68, which the item does not have,
                     // then come the channel's 64 bytes. The pattern starts at 9 for channel 0 and
                     // at 201 for channel 1 (9 + 64 * 7 = 457, less 256), so mixed-up channels are
                     // noticed.
                     for (size_t c = 0; c < 2; ++c) {
                         auto r = v.Record(c);
                         EXPECT_EQ(GetU32(&r[0]), 68u);
                         EXPECT_TRUE(std::equal(r.begin() + 4, r.end(), masks.begin() + 64 * c));
                     }
                 },
                 std::nullopt});

    std::vector<uint8_t> caps1(20, 0);
    PutU16(&caps1[0], 0x7FF);
    PutU32(&caps1[8], 150);
    PutU32(&caps1[16], 125);
    const std::vector<uint8_t> caps4 = {0x20, 0, 0, 0, 0x40, 0, 0, 0};
    // Writing the capability id sends one stream row built from the record
    // with the stream-settings offsets.
    const std::vector<uint8_t> capsRow = {0xFF, 25, 3, 0, 0x20, 0, 0, 0, 0x40, 0, 0, 0};
    for (uint16_t id : {uint16_t{0x401}, uint16_t{0x402}}) {
        // Each id reads four consecutive items, starting at 0xFC1B or 0xFC1F. The sums base + 1 to
        // base + 3 are of type int, which a braced list refuses to narrow, hence the casts.
        const uint16_t base = id == 0x401 ? 0xFC1B : 0xFC1F;
        t.push_back({"stream caps " + std::to_string(id),
                     id,
                     ch4,
                     {{base, 1, caps1},
                      {static_cast<uint16_t>(base + 1), 1, U32s({9})},
                      {static_cast<uint16_t>(base + 2), 1, U32s({3})},
                      {static_cast<uint16_t>(base + 3), 1, caps4}},
                     0,
                     id,
                     1,
                     16,
                     [](const ConfigBlockView& v) {
                         // Read as stream settings, these fields give capsRow: 0x7FF at 4 is cut
                         // to its low byte 0xFF, the two bytes 25 at 6 form 0x1919 and are cut to
                         // 25, and 0x20 and 0x40 widen to four bytes each.
                         auto r = v.Record(0);
                         EXPECT_EQ(GetU16(&r[4]), 0x7FF);
                         EXPECT_EQ(r[6], 25);
                         EXPECT_EQ(r[7], 25);
                         EXPECT_EQ(GetU16(&r[8]), 3);
                         EXPECT_EQ(GetU16(&r[12]), 0x20);
                         EXPECT_EQ(GetU16(&r[14]), 0x40);
                     },
                     RawItemBlock({{id, 1, capsRow}})});
    }

    // One 12-byte row per channel: four single bytes, then two 32-bit values. The public record
    // holds all six as 16-bit fields at 4 to 14.
    const auto rows = Concat({{4, 25, 2, 6}, U32s({512, 2048}), {8, 15, 1, 3}, U32s({256, 1024})});
    const Check streams = [](const ConfigBlockView& v) {
        auto a = v.Record(0);
        auto b = v.Record(1);
        EXPECT_EQ(GetU16(&a[4]), 4);
        EXPECT_EQ(GetU16(&a[6]), 25);
        EXPECT_EQ(GetU16(&a[8]), 2);
        EXPECT_EQ(GetU16(&a[10]), 6);
        EXPECT_EQ(GetU16(&a[12]), 512);
        EXPECT_EQ(GetU16(&a[14]), 2048);
        EXPECT_EQ(GetU16(&b[4]), 8);
        EXPECT_EQ(GetU16(&b[14]), 1024);
    };
    // The written entry's record count is 1 for every stream item.
    t.push_back({"main stream",
                 0x403,
                 DeviceInfo(2),
                 {{0x401, 2, rows}},
                 0,
                 0x403,
                 2,
                 16,
                 streams,
                 RawItemBlock({{0x401, 1, rows, 12}})});
    // Id 0x404 is answered from the main stream's item, and the header carries 0x403 instead of
    // the id asked for. Building for 0x404 returns nothing.
    t.push_back({"alarm stream reads as main",
                 0x404,
                 DeviceInfo(2),
                 {{0x401, 2, rows}},
                 0,
                 0x403,
                 2,
                 16,
                 streams,
                 std::vector<uint8_t>{}});
    t.push_back({"sub stream",
                 0x405,
                 DeviceInfo(2),
                 {{0x402, 2, rows}},
                 0,
                 0x405,
                 2,
                 16,
                 streams,
                 RawItemBlock({{0x402, 1, rows, 12}})});

    t.push_back({"record caps",
                 0x501,
                 ch4,
                 {{0xFC1A, 1, U32s({30})}},
                 0,
                 0x501,
                 1,
                 20,
                 [](const ConfigBlockView& v) { EXPECT_EQ(GetU16(&v.Record(0)[10]), 30); },
                 std::vector<uint8_t>{}});

    // Item 0x305 has one record, matching the audio count of 1, while the others have one per
    // channel. The written block has to keep these counts apart.
    t.push_back({"record settings",
                 0x502,
                 DeviceInfo(2, 1),
                 {{0x301, 2, U32s({1, 0})},
                  {0x302, 2, U32s({5, 10})},
                  {0x303, 2, U32s({30, 60})},
                  {0x304, 2, U32s({30 * 86400, 0})},
                  {0x305, 1, U32s({1})},
                  {0x306, 2, U32s({7, 9})}},
                 0,
                 0x502,
                 2,
                 16,
                 [](const ConfigBlockView& v) {
                     auto a = v.Record(0);
                     auto b = v.Record(1);
                     EXPECT_EQ(a[4], 1);
                     EXPECT_EQ(a[5], 1);
                     EXPECT_EQ(a[7], 7);
                     EXPECT_EQ(GetU16(&a[8]), 5);
                     EXPECT_EQ(GetU16(&a[10]), 30);
                     // Item 0x304 is in seconds, the record in days: 30 * 86400 = 2592000 becomes
                     // 30, and writing multiplies it back. Only whole days are used here, so the
                     // division loses nothing.
                     EXPECT_EQ(GetU16(&a[12]), 30);
                     EXPECT_EQ(b[5], 0);
                     EXPECT_EQ(b[7], 9);
                     EXPECT_EQ(GetU16(&b[10]), 60);
                     EXPECT_EQ(GetU16(&b[12]), 0);
                 },
                 std::nullopt});

    // The pattern repeats every 256 bytes, and 1344 is not a multiple of 256: channel 0's schedule
    // starts with 1 and channel 1's with 193, so swapped schedules are noticed.
    const auto sched2 = Pattern(2 * 1344, 1);
    const Check twoSchedules = [sched2](const ConfigBlockView& v) {
        EXPECT_TRUE(std::equal(v.data.begin(), v.data.end(), sched2.begin()));
    };
    const std::pair<uint16_t, uint16_t> perChannel[] = {
        {0x503, 0x501}, {0x504, 0x502}, {0x505, 0x503}};
    // The reply's entry counts two records. The written one counts 1 with record length 1344,
    // although its data still holds both schedules.
    for (auto [id, item] : perChannel)
        t.push_back({"schedule " + std::to_string(id),
                     id,
                     DeviceInfo(2),
                     {{item, 2, sched2}},
                     0,
                     id,
                     2,
                     1344,
                     twoSchedules,
                     RawItemBlock({{item, 1, sched2, 1344}})});
    const auto sched1 = Pattern(1344, 5);
    const std::pair<uint16_t, uint16_t> single[] = {{0x802, 0x504}, {0x902, 0x506}};
    for (auto [id, item] : single)
        t.push_back({"schedule " + std::to_string(id),
                     id,
                     ch4,
                     {{item, 1, sched1}},
                     0,
                     id,
                     1,
                     1344,
                     [sched1](const ConfigBlockView& v) {
                         EXPECT_TRUE(std::equal(v.data.begin(), v.data.end(), sched1.begin()));
                     },
                     std::nullopt});

    t.push_back({"snapshot caps",
                 0x1001,
                 ch4,
                 {{0xFC37, 1, U32s({1, 2, 3, 4})},
                  {0xFC38, 1, U32s({1, 2, 3, 4, 5, 6, 7, 8})},
                  {0xFC39, 1, U32s({0, 5, 10})},
                  {0xFC3A, 1, U32s({1})}},
                 0,
                 0x1001,
                 1,
                 112,
                 [](const ConfigBlockView& v) {
                     // The record is four lists of 28 bytes, at 0, 28, 56 and 84, each a count
                     // with room for six values. Value k is at start + 4 + 4 * k, so the third
                     // value of the third list is at 56 + 12 = 68.
                     auto r = v.Record(0);
                     EXPECT_EQ(GetU32(&r[0]), 4u);
                     EXPECT_EQ(GetU32(&r[16]), 4u);
                     EXPECT_EQ(GetU32(&r[28]), 6u); // cut to six values
                     EXPECT_EQ(GetU32(&r[28 + 24]), 6u);
                     EXPECT_EQ(GetU32(&r[56]), 3u);
                     EXPECT_EQ(GetU32(&r[56 + 12]), 10u);
                     EXPECT_EQ(GetU32(&r[84]), 1u);
                     EXPECT_EQ(GetU32(&r[88]), 1u);
                 },
                 std::vector<uint8_t>{}});

    // Written back with channel 0's settings on every channel.
    t.push_back({"snapshot settings",
                 0x1002,
                 DeviceInfo(2),
                 {{0x405, 2, U32s({3, 5})},
                  {0x406, 2, U32s({4, 2})},
                  {0x407, 2, U32s({6, 1})},
                  {0x408, 2, U32s({10, 20})}},
                 0,
                 0x1002,
                 2,
                 16,
                 [](const ConfigBlockView& v) {
                     auto a = v.Record(0);
                     EXPECT_EQ(GetU32(&a[0]), 4u);
                     EXPECT_EQ(GetU32(&a[4]), 6u);
                     EXPECT_EQ(GetU32(&a[8]), 10u);
                     EXPECT_EQ(GetU32(&a[12]), 3u);
                     // Reading keeps the channels apart. Channel 1's own 20 is lost only in the
                     // written block, where 0x408 carries channel 0's 10 twice.
                     EXPECT_EQ(GetU32(&v.Record(1)[8]), 20u);
                 },
                 RawItemBlock({{0x405, 1, U32s({3, 3}), 4},
                               {0x406, 1, U32s({4, 4}), 4},
                               {0x407, 1, U32s({6, 6}), 4},
                               {0x408, 1, U32s({10, 10}), 4}})});
    return t;
}

} // namespace

// A failed ASSERT in CheckRoundTrip leaves only that call, so the loop goes on and one run reports
// all failing cases by name.
TEST(ConfigRoundTrip, EveryIdReadsAndWritesItsItems) {
    for (const RoundTrip& c : ConfigCases())
        CheckRoundTrip(c);
}

// The check goes one way: a list may hold ids that the reply does not use. Cases that write
// nothing back are checked too.
TEST(ConfigRoundTrip, ItemListsFollowTheMap) {
    // Every id of the table requests the items its reply was built from.
    for (const RoundTrip& c : ConfigCases())
        CheckItemList(c);
}
