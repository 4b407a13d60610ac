// The parser's interface: item request lists, malformed replies and sets,
// output capacity, multi-block sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <map>

#include "ConfigCodecTestUtil.h"
#include "ConfigConversionRegistry.h"
#include "ConfigItemMapV3.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU32;

namespace {

// Also true for an empty vector, so tests check the size first where it matters.
bool AllBytes(const std::vector<uint8_t>& b, uint8_t v) {
    return std::all_of(b.begin(), b.end(), [v](uint8_t x) { return x == v; });
}

// Lays out a 468-byte record for id 0x101 with the number at offset 4 and the name at offset 72.
// The zeroed rest terminates the name.
std::vector<uint8_t> IdentityRecord(const std::string& name, uint32_t number) {
    std::vector<uint8_t> r(468, 0);
    PutU32(&r[4], number);
    std::memcpy(&r[72], name.data(), name.size());
    return r;
}

} // namespace

TEST(CConfigParser_V3, ItemRequestListFitsOrFails) {
    Codec codec(DeviceInfo(16));
    std::vector<uint8_t> out(24, 0xAA);
    // Three items of 8 bytes need 24. With 23 the call returns -1 and writes nothing, not even the
    // entries that would have fitted.
    EXPECT_EQ(codec.parser.GetItemIds(0x101, out.data(), 23), -1);
    EXPECT_TRUE(AllBytes(out, 0xAA));
    ASSERT_EQ(codec.parser.GetItemIds(0x101, out.data(), 24), 24);
    const uint16_t want[] = {0x102, 0x103, 0x106};
    for (int i = 0; i < 3; ++i) {
        // Each entry is a 16-bit item id followed by six zero bytes.
        EXPECT_EQ(GetU16(&out[8 * i]), want[i]);
        for (int z = 2; z < 8; ++z)
            EXPECT_EQ(out[8 * i + z], 0);
    }
}

TEST(CConfigParser_V3, PerChannelPtzListsAndIdsWithoutItems) {
    Codec codec(DeviceInfo(16));
    std::vector<uint8_t> out(1024);
    // One item per channel: 0xD02 counts up from 0xF800 and 0xD03 from 0xF840, so channel 15 gets
    // 0xF80F and 0xF84F.
    ASSERT_EQ(codec.parser.GetItemIds(0xD02, out.data(), 1024), 16 * 8);
    for (int n = 0; n < 16; ++n)
        EXPECT_EQ(GetU16(&out[8 * n]), 0xF800 + n);
    ASSERT_EQ(codec.parser.GetItemIds(0xD03, out.data(), 1024), 16 * 8);
    EXPECT_EQ(GetU16(&out[8 * 15]), 0xF840 + 15);

    // Preset items stop where the cruise items begin.
    Codec big(DeviceInfo(100));
    // The two ranges lie 0x40 apart, which leaves 64 preset items. All 100 channels would take 800
    // bytes and fit the buffer, so the 512 here comes from that limit and not from the capacity.
    EXPECT_EQ(big.parser.GetItemIds(0xD02, out.data(), 1024), 64 * 8);

    // An id without items gives 0, while -1 is kept for a list that does not fit; callers can tell
    // the two apart.
    for (uint32_t id : {0xA01u, 0xA02u, 0xB01u, 0xC02u, 0xC04u, 0x9999u, 0xE01u})
        EXPECT_EQ(codec.parser.GetItemIds(id, out.data(), 1024), 0) << std::hex << id;
}

TEST(CConfigParser_V3, SplitModeWindows) {
    // The low half of a mode matters as much as the high half: 0x80000 has 6 windows and 0x80001
    // has 9. The last two rows, 0 and 0x12345, show that values outside the table count as one
    // window.
    const std::pair<uint32_t, uint32_t> modes[] = {
        {0x10000, 1},    {0x20000, 4},    {0x40001, 6},   {0x80000, 6},   {0x80001, 9},
        {0x100000, 8},   {0x100001, 13},  {0x100002, 16}, {0x400004, 25}, {0x800003, 36},
        {0x1000000, 49}, {0x2000000, 64}, {0, 1},         {0x12345, 1}};
    for (auto [mode, windows] : modes)
        EXPECT_EQ(SplitModeWindowCount(mode), windows) << std::hex << mode;
}

TEST(CConfigParser_V3, EmptyAndUnknownReplies) {
    Codec codec(DeviceInfo(4));
    std::vector<uint8_t> out(64, 0xAA);
    const auto reply = RawItemBlock({{0x102, 1, U32s({1})}});
    // The data is a good reply, but its length is given as 0; the result is 0 and the output stays
    // as it was.
    EXPECT_EQ(codec.parser.ParseItems(reply.data(), 0, out.data(), 64), 0);
    EXPECT_TRUE(AllBytes(out, 0xAA));

    // Items without a conversion: a bare header, id 0.
    const auto block = codec.Parse(RawItemBlock({{0x7777, 1, U32s({1})}, {0x210, 1, U32s({2})}}));
    // A well-formed reply with nothing to convert still succeeds with a 12-byte header, unlike a
    // malformed one, which gives no bytes.
    ASSERT_EQ(block.size(), 12u);
    EXPECT_TRUE(AllBytes(block, 0));
    EXPECT_EQ(codec.Parse(RawItemBlock({})).size(), 12u);
}

TEST(CConfigParser_V3, MalformedRepliesAreRejectedWhole) {
    Codec codec(DeviceInfo(4));
    const auto good = RawItemBlock({{0x102, 1, U32s({42})}, {0x103, 1, Text("name", 36)}});
    ASSERT_EQ(codec.Parse(good).size(), 12u + 468);

    std::vector<uint8_t> out(1024, 0xAA);
    // Tries each proper prefix of the reply, so a cut inside the header, an entry or the data is
    // covered. The length 0 has its own test.
    for (size_t cut = 1; cut < good.size(); ++cut) {
        EXPECT_EQ(codec.parser.ParseItems(good.data(), static_cast<int32_t>(cut), out.data(), 1024),
                  0)
            << cut;
    }
    EXPECT_TRUE(AllBytes(out, 0xAA));

    EXPECT_TRUE(codec.Parse(RawItemBlock({}, 65536)).empty());
    EXPECT_TRUE(codec.Parse(RawItemBlock({{0x102, 1, U32s({1})}}, 2)).empty());
    // The second entry starts after the 12-byte header and one 8-byte entry, and its data length
    // is at offset 4 in it: byte 24. It is raised from 36 to 37.
    auto longer = good;
    platform::os::PutU16(&longer[12 + 8 + 4], 37); // the name claims one byte more than sent
    EXPECT_TRUE(codec.Parse(longer).empty());
}

TEST(CConfigParser_V3, ParseChecksTheOutputSize) {
    Codec codec(DeviceInfo(4));
    const auto reply = RawItemBlock({{0x201, 4, std::vector<uint8_t>(144, 'a')}});
    // Four records of 140 bytes after the 12-byte header make 572 bytes. One byte less is refused
    // before anything is written, and 11 bytes would not even hold the header.
    const size_t need = 12 + 4 * 140;
    std::vector<uint8_t> out(need, 0xAA);
    EXPECT_EQ(codec.parser.ParseItems(reply.data(), static_cast<int32_t>(reply.size()), out.data(),
                                      static_cast<int32_t>(need - 1)),
              0);
    EXPECT_TRUE(AllBytes(out, 0xAA));
    EXPECT_EQ(codec.parser.ParseItems(reply.data(), static_cast<int32_t>(reply.size()), out.data(),
                                      static_cast<int32_t>(need)),
              static_cast<int32_t>(need));
    EXPECT_EQ(
        codec.parser.ParseItems(reply.data(), static_cast<int32_t>(reply.size()), out.data(), 11),
        0);
}

TEST(CConfigParser_V3, BuildChecksTheOutputSizeAndLeavesNoPartialBlock) {
    Codec codec(DeviceInfo(4));
    const auto set = WholeBlockSet(0x101, IdentityRecord("Front", 7));
    ASSERT_EQ(codec.BuildSet(set).size(), 68u);
    std::vector<uint8_t> out(68, 0xAA);
    // Picked around the limits: no room, one byte short of the header, the header alone, a point
    // in the middle, and one byte short of the full 68.
    for (int32_t size : {0, 11, 12, 40, 67}) {
        std::fill(out.begin(), out.end(), 0xAA);
        EXPECT_EQ(
            codec.parser.BuildItems(set.data(), static_cast<int32_t>(set.size()), out.data(), size),
            0)
            << size;
        // Whatever a failed build touched is zero again; nothing of the block remains.
        for (uint8_t b : out)
            EXPECT_TRUE(b == 0 || b == 0xAA);
        // Bytes from the stated size onwards must keep their fill, which proves that the build
        // never wrote past its limit.
        EXPECT_TRUE(std::all_of(out.begin() + std::max(size, 0), out.end(),
                                [](uint8_t b) { return b == 0xAA; }));
    }
}

TEST(CConfigParser_V3, MalformedSetsAreRejectedWhole) {
    Codec codec(DeviceInfo(4));
    const auto set = WholeBlockSet(0x101, IdentityRecord("Front", 7));
    // Each shortened set has to fail as a whole; none may yield the items whose data happened to
    // arrive.
    for (size_t cut = 1; cut < set.size(); ++cut) {
        std::vector<uint8_t> part(set.begin(), set.begin() + cut);
        EXPECT_TRUE(codec.BuildSet(part).empty()) << cut;
    }
    auto bad = set;
    // Offset 4 of the set's header is a block count, here far more than the set holds.
    PutU32(&bad[4], 65536);
    EXPECT_TRUE(codec.BuildSet(bad).empty());
    bad = set;
    // The first block's header starts at 12 and its data length is 8 bytes into it. One more than
    // the 468 bytes present must be refused, not read.
    PutU32(&bad[20], 469); // data length past the end
    EXPECT_TRUE(codec.BuildSet(bad).empty());
    // A record shorter than the id's record is not converted.
    EXPECT_TRUE(codec.Build(0x101, std::vector<uint8_t>(467, 0)).empty());
}

TEST(CConfigParser_V3, SetsOfSeveralBlocks) {
    Codec codec(DeviceInfo(2));
    // Two blocks with conversions, one without (0x501 is read only).
    std::vector<uint8_t> set = {12, 0, 0, 0, 3, 0, 0, 0, 3, 0, 0, 0};
    const auto ident = IdentityRecord("Front", 7);
    const std::vector<uint8_t> dst(28, 1);
    const std::vector<uint8_t> caps(20, 0);
    // Appends one block header: id at 0, a record count of 1 at 2, and the data length at 8.
    auto header = [&](uint16_t id, size_t len) {
        std::vector<uint8_t> h(12, 0);
        platform::os::PutU16(&h[0], id);
        platform::os::PutU16(&h[2], 1);
        PutU32(&h[8], static_cast<uint32_t>(len));
        set.insert(set.end(), h.begin(), h.end());
    };
    header(0x101, ident.size());
    header(0x501, caps.size());
    header(0x104, dst.size());
    // The data must follow in the order of the headers, since a block's place is found by adding
    // up the lengths before it. The 20 bytes of 0x501 are therefore stepped over even though
    // nothing is built from them.
    set.insert(set.end(), ident.begin(), ident.end());
    set.insert(set.end(), caps.begin(), caps.end());
    set.insert(set.end(), dst.begin(), dst.end());

    const auto out = codec.BuildSet(set);
    const auto first = codec.Build(0x101, ident);
    const auto second = codec.Build(0x104, dst);
    // Each converted block gives an item block of its own, header included, and these are joined
    // in set order; the result equals the two single builds put end to end.
    ASSERT_EQ(out.size(), first.size() + second.size());
    EXPECT_TRUE(std::equal(first.begin(), first.end(), out.begin()));
    EXPECT_TRUE(std::equal(second.begin(), second.end(), out.begin() + first.size()));

    // A block that cannot be built fails the whole set: nothing is sent.
    std::vector<uint8_t> failing = set;
    // The third block header starts at 12 + 24, so its length is at byte 44. Dropping the last
    // byte as well keeps the set consistent, which leaves the short record as the only reason to
    // fail, after the first block could already be built.
    PutU32(&failing[12 + 24 + 8], 27); // 0x104 block one byte short of its record
    failing.pop_back();
    EXPECT_TRUE(codec.BuildSet(failing).empty());
    // Only blocks without conversions: nothing to send.
    EXPECT_TRUE(codec.Build(0x501, caps).empty());
    EXPECT_TRUE(codec.Build(0x1234, caps).empty());
}

TEST(CConfigParser_V3, DuplicateIdsUseTheFirstData) {
    Codec codec(DeviceInfo(2));
    // Reply: two 0x102 entries; the first one's data wins.
    const auto block = codec.Parse(RawItemBlock({{0x102, 1, U32s({1})}, {0x102, 1, U32s({2})}}));
    // The duplicate adds no second record either: the size is that of one header and one 468-byte
    // record.
    ASSERT_EQ(block.size(), 12u + 468);
    EXPECT_EQ(GetU32(&block[12 + 4]), 1u);
}

TEST(CConfigParser_V3, DeviceInformationIsRefreshed) {
    Codec codec(DeviceInfo(2));
    // Four records are offered each time, and the channels in the device information decide how
    // many are written: 28 + 80 bytes for two, 28 + 160 for four. Passing null drops the
    // information again and leaves the fixed 28.
    std::vector<uint8_t> names(4 * 140, 0);
    EXPECT_EQ(codec.Build(0x301, names).size(), 28u + 40 * 2);
    const auto info = DeviceInfo(4);
    codec.parser.SetDeviceInfo(info.data());
    EXPECT_EQ(codec.Build(0x301, names).size(), 28u + 40 * 4);
    codec.parser.SetDeviceInfo(nullptr);
    EXPECT_EQ(codec.Build(0x301, names).size(), 28u);
}

TEST(CConfigParser_V3, DeletedThroughTheInterface) {
    // Held and destroyed through the base class, which needs a virtual destructor there.
    std::unique_ptr<CConfigParser> parser = std::make_unique<CConfigParser_V3>();
    parser->SetParams(1, 2);
    parser->SetValue(3);
    std::vector<uint8_t> out(64);
    // No device information was set, yet 0x104 still lists its one item, as that list does not
    // depend on channels.
    EXPECT_EQ(parser->GetItemIds(0x104, out.data(), 64), 8);
}

TEST(CConfigParser_V3, EachItemAndIdHasOneConversion) {
    // A device item read by two groups would convert with whichever the
    // registry finds first; an id built by two likewise.
    using ItemGroup = std::span<const ItemConversion> (*)();
    using BlockGroup = std::span<const BlockConversion> (*)();
    // The groups are listed by hand, so a new one is covered by the duplicate check only once it
    // is added here.
    const ItemGroup items[] = {SystemItemConversions,     OutputItemConversions,
                               EncodingItemConversions,   NetworkItemConversions,
                               UserItemConversions,       AlarmItemConversions,
                               OtherAlarmItemConversions, PtzItemConversions};
    const BlockGroup blocks[] = {SystemBlockConversions,     OutputBlockConversions,
                                 EncodingBlockConversions,   NetworkBlockConversions,
                                 UserBlockConversions,       AlarmBlockConversions,
                                 OtherAlarmBlockConversions, PtzBlockConversions};
    // Counts start at 0, so the second conversion for an id raises its count to 2 and fails with
    // that id. Items and blocks are counted apart because the same number may be used in both.
    std::map<uint32_t, int> seenItems, seenBlocks;
    for (ItemGroup g : items)
        for (const ItemConversion& c : g())
            EXPECT_EQ(++seenItems[c.id], 1) << std::hex << c.id;
    for (BlockGroup g : blocks)
        for (const BlockConversion& c : g())
            EXPECT_EQ(++seenBlocks[c.id], 1) << std::hex << c.id;
    // The PTZ slot items have their post conversion; each group is registered.
    EXPECT_EQ(PostItemConversions().size(), 1u);
    for (uint32_t id : {0x601u, 0x701u, 0x801u, 0x901u, 0xB02u, 0xC01u, 0xD01u, 0x1100u})
        EXPECT_NE(FindBlockConversion(id), nullptr) << std::hex << id;
}
