/*
 * Checks the byte layouts of configuration data: single blocks, sets of blocks, blocks of items
 * and lists of requested items. Writers build the bytes and tables or read functions take them
 * apart again, while many offsets and sizes are also checked by hand, so a mistake shared by both
 * sides still shows. Input that is cut short or contradicts itself is refused as a whole and
 * leaves the table empty.
 */
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "config/ConfigBlockHeader.h"
#include "config/ConfigBlockSetWriter.h"
#include "config/ConfigBlockTable.h"
#include "config/ConfigItemBlockWriter.h"
#include "config/ConfigItemTable.h"
#include "config/ItemRequestList.h"
#include "halbrek/config/ConfigTestBlocks.h"
#include "os/ByteIo.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

TEST(ConfigBlockHeader, EncodesFieldByField) {
    // Four 16-bit fields and a 32-bit length make 4 * 2 + 4 = 12 bytes; the length here is 64 *
    // 472 = 30208.
    ConfigBlockHeader h{0x0701, 64, 472, 0, 64 * 472};
    uint8_t b[12];
    h.Encode(b);
    EXPECT_EQ(GetU16(b), 0x0701);
    EXPECT_EQ(GetU16(b + 2), 64);
    EXPECT_EQ(GetU16(b + 4), 472);
    EXPECT_EQ(GetU16(b + 6), 0);
    EXPECT_EQ(GetU32(b + 8), 64u * 472u);
    ConfigBlockHeader d = ConfigBlockHeader::Decode(b);
    EXPECT_EQ(d.id, h.id);
    EXPECT_EQ(d.recordCount, h.recordCount);
    EXPECT_EQ(d.recordSize, h.recordSize);
    EXPECT_EQ(d.dataLength, h.dataLength);
}

TEST(ConfigBlockHeader, ReadBlockChecksDataLength) {
    std::vector<uint8_t> out(12 + 8);
    const uint8_t records[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    // The data length is passed as 0 and read back as 8: the writer takes it from the records. 12
    // + 8 gives the 20 bytes returned.
    ASSERT_EQ(WriteConfigBlock({0x301, 2, 4, 0, 0}, records, out), 20u);
    ConfigBlockView v;
    ASSERT_TRUE(ReadConfigBlock(out, v));
    EXPECT_EQ(v.header.dataLength, 8u);
    ASSERT_EQ(v.Record(1).size(), 4u);
    // Record 1 starts at 1 * 4, the fifth data byte. An index past the last record gives an empty
    // span, so callers must check the size.
    EXPECT_EQ(v.Record(1)[0], 5);
    EXPECT_TRUE(v.Record(2).empty());
    // One byte short of the claimed data.
    EXPECT_FALSE(ReadConfigBlock(std::span(out).first(19), v));
    EXPECT_FALSE(ReadConfigBlock(std::span(out).first(11), v));
    // No room: nothing written.
    std::vector<uint8_t> small(19, 0xAA);
    EXPECT_EQ(WriteConfigBlock({0x301, 2, 4, 0, 0}, records, small), 0u);
    EXPECT_EQ(small, std::vector<uint8_t>(19, 0xAA));
}

TEST(ConfigBlockHeader, RecordRefusesCountsBeyondData) {
    std::vector<uint8_t> b(12 + 4);
    // The header claims 3 * 4 = 12 bytes of records but has 4 bytes of data. Reading checks the
    // data length alone, so the false count is caught only when a record is asked for.
    ConfigBlockHeader{0x301, 3, 4, 0, 4}.Encode(b.data());
    ConfigBlockView v;
    ASSERT_TRUE(ReadConfigBlock(b, v));
    EXPECT_EQ(v.Record(0).size(), 4u);
    EXPECT_TRUE(v.Record(1).empty()); // claimed, but past the data
}

TEST(ConfigBlockSet, WriterAndTableRoundTrip) {
    ConfigBlockSetWriter w;
    const std::vector<uint8_t> a = {1, 2, 3, 4};
    // Chosen to be longer than 65535, so that the 16-bit record size can't hold it and the 32-bit
    // data length must.
    const std::vector<uint8_t> c(70000, 7);
    ASSERT_TRUE(w.Add({0x101, 1, 4, 0, 0}, a));
    // The session's whole-block form: 64 and the length's low 16 bits.
    ASSERT_TRUE(w.Add({0x0201, 64, static_cast<uint16_t>(c.size()), 0, 0}, c));
    ASSERT_TRUE(w.Add({0x101, 1, 4, 0, 0}, std::vector<uint8_t>{9, 9, 9, 9}));
    std::vector<uint8_t> set = w.Build();
    ASSERT_EQ(set.size(), 12 + 36 + 4 + 70000 + 4u);
    EXPECT_EQ(GetU32(&set[0]), 12u);
    EXPECT_EQ(GetU32(&set[4]), 3u);
    EXPECT_EQ(GetU32(&set[8]), 3u);
    // The second header starts at 12 + 12 = 24. Its record size is 70000 - 65536 = 4464, and the
    // full length stands four bytes further on.
    EXPECT_EQ(GetU16(&set[12 + 12 + 4]), 70000 % 65536);
    EXPECT_EQ(GetU32(&set[12 + 12 + 8]), 70000u);

    ConfigBlockTable t;
    ASSERT_TRUE(t.Load(set));
    EXPECT_EQ(t.Count(), 3u);
    EXPECT_EQ(t.TotalLength(), set.size());
    const uint8_t* data = nullptr;
    uint32_t length = 0;
    ASSERT_TRUE(t.Find(0x0201, data, length));
    EXPECT_EQ(length, 70000u);
    EXPECT_EQ(data[69999], 7);
    // Duplicate ids: both iterated, the first found.
    ASSERT_TRUE(t.Find(0x101, data, length));
    EXPECT_EQ(data[0], 1);
    EXPECT_EQ(t.Entries()[2].id, 0x101);
    EXPECT_EQ(t.Data(t.Entries()[2])[0], 9);
    EXPECT_EQ(t.Entries()[1].recordCount, 64);
    EXPECT_FALSE(t.Find(0x102, data, length));
}

TEST(ConfigBlockSet, LocalFileFormatWord) {
    ConfigBlockSetWriter w(config_set::kFormatWordLocalFile);
    ASSERT_TRUE(w.Add({0x101, 1, 2, 0, 0}, std::vector<uint8_t>{1, 2}));
    std::vector<uint8_t> set = w.Build();
    // The third word takes the value given to the constructor; a writer made without one puts 3
    // there.
    EXPECT_EQ(GetU32(&set[8]), 20101123u);
    ConfigBlockTable t;
    EXPECT_TRUE(t.Load(set));
    std::vector<uint8_t> small(set.size() - 1);
    EXPECT_EQ(w.Write(small), 0u);
}

TEST(ConfigBlockSet, MalformedSetsAreRejectedWhole) {
    ConfigBlockSetWriter w;
    w.Add({0x101, 1, 4, 0, 0}, std::vector<uint8_t>{1, 2, 3, 4});
    w.Add({0x102, 1, 4, 0, 0}, std::vector<uint8_t>{5, 6, 7, 8});
    const std::vector<uint8_t> good = w.Build();

    ConfigBlockTable t;
    // Each shorter prefix is tried, the empty one included, so the cuts fall inside the set's
    // header, the block headers and the data.
    for (size_t cut = 0; cut < good.size(); ++cut) {
        EXPECT_FALSE(t.Load(std::span(good).first(cut))) << cut;
        EXPECT_EQ(t.Count(), 0u);
    }
    EXPECT_TRUE(t.Load(good));

    std::vector<uint8_t> bad = good;
    PutU32(&bad[4], 65536);
    EXPECT_FALSE(t.Load(bad));
    bad = good;
    // The largest 32-bit length: the second block's data starts at 40, and 40 + 0xFFFFFFFF would
    // wrap to 39 in a 32-bit sum and seem to fit.
    PutU32(&bad[12 + 12 + 8], 0xFFFFFFFFu); // second block's length
    EXPECT_FALSE(t.Load(bad));
    // A refused load also clears what the earlier good load had left in the table.
    EXPECT_EQ(t.Count(), 0u);
    EXPECT_EQ(t.TotalLength(), 0u);
}

TEST(ConfigItemTable, LoadsFindsAndTerminates) {
    std::vector<uint8_t> text(36, 'x');
    auto block =
        RawItemBlock({{0x102, 1, {1, 0, 0, 0}}, {0x102, 1, {2, 0, 0, 0}}, {0x103, 1, text}});
    ConfigItemTable t;
    ASSERT_TRUE(t.Load(block));
    EXPECT_EQ(t.Count(), 3u);
    EXPECT_EQ(t.TotalLength(), block.size());
    const uint8_t* d = nullptr;
    uint16_t len = 0;
    // Id 0x102 is there twice, with the values 1 and 2. Find gives the first; the second is
    // reached through the entries.
    ASSERT_TRUE(t.Find(0x102, d, len));
    EXPECT_EQ(d[0], 1);
    EXPECT_EQ(t.Data(t.Entries()[1])[0], 2);
    ASSERT_TRUE(t.Find(0x103, d, len));
    EXPECT_EQ(len, 36);
    EXPECT_EQ(d[36], 0); // the extra terminator after the last item
    EXPECT_FALSE(t.Find(0x104, d, len));

    // A block without items is valid, unlike a malformed one: it loads with a count of 0.
    ASSERT_TRUE(t.Load(RawItemBlock({})));
    EXPECT_EQ(t.Count(), 0u);
    EXPECT_FALSE(t.Find(0x102, d, len));
}

TEST(ConfigItemTable, MalformedBlocksAreRejectedWhole) {
    const auto good =
        RawItemBlock({{0x102, 1, {1, 0, 0, 0}}, {0x103, 2, std::vector<uint8_t>(8, 5)}});
    ConfigItemTable t;
    for (size_t cut = 0; cut < good.size(); ++cut)
        EXPECT_FALSE(t.Load(std::span(good).first(cut))) << cut;
    EXPECT_TRUE(t.Load(good));
    // Counts of 65536 or more, and counts whose entries run past the end.
    EXPECT_FALSE(t.Load(RawItemBlock({}, 65536)));
    EXPECT_FALSE(t.Load(RawItemBlock({{0x102, 1, {1, 0, 0, 0}}}, 3)));
    auto bad = good;
    // The second entry starts at 12 + 8 = 20 and its 16-bit length is four bytes in; the item has
    // 8 bytes.
    PutU16(&bad[12 + 8 + 4], 9); // second item claims one byte more than sent
    EXPECT_FALSE(t.Load(bad));
    EXPECT_EQ(t.Count(), 0u);
}

TEST(ConfigItemBlockWriter, WritesEntriesAndData) {
    std::vector<uint8_t> out(80, 0xCC);
    ConfigItemBlockWriter w(out, 2);
    // The returned pointer leads into the output buffer, where the caller fills in the item's data
    // itself.
    uint8_t* a = w.AddItem(0x102, 1, 4, 4);
    ASSERT_NE(a, nullptr);
    PutU32(a, 77);
    uint8_t* b = w.AddItem(0x103, 1, 36, 36);
    ASSERT_NE(b, nullptr);
    std::memcpy(b, "name", 4);
    // 12 for the header, 2 * 8 for the entries and 4 + 36 for the data.
    ASSERT_EQ(w.Finish(), 68u);
    EXPECT_EQ(GetU32(&out[0]), 0u);
    EXPECT_EQ(GetU32(&out[4]), 2u);
    EXPECT_EQ(GetU32(&out[8]), 3u);
    ConfigItemTable t;
    ASSERT_TRUE(t.Load(std::span(out).first(68)));
    std::span<const uint8_t> d;
    ASSERT_TRUE(t.Find(0x103, d));
    EXPECT_EQ(d[3], 'e');
    // The buffer was filled with 0xCC, so a zero after "name" shows that the writer clears the
    // item's space before handing it out.
    EXPECT_EQ(d[4], 0);
    EXPECT_EQ(t.Entries()[0].recordLength, 4);
}

TEST(ConfigItemBlockWriter, FailuresLeaveNothingWritten) {
    // The entries take 8 bytes each after a 12-byte header: three need 12 + 24 = 36, more than 30,
    // and one in 24 bytes leaves 4 for data, fewer than 8.
    struct Case {
        size_t room;
        uint32_t announced;
        size_t length;
        int added;
    } cases[] = {
        {11, 0, 0, 0},        // no room for the header
        {30, 3, 4, 0},        // no room for the entries
        {24, 1, 8, 1},        // data does not fit
        {70000, 1, 65536, 1}, // longer than a u16 length
        {100, 1, 4, 2},       // more items than announced
        {100, 2, 4, 1},       // fewer items than announced
    };
    for (const Case& c : cases) {
        std::vector<uint8_t> out(c.room, 0);
        ConfigItemBlockWriter w(out, c.announced);
        for (int i = 0; i < c.added; ++i)
            if (uint8_t* p = w.AddItem(0x10, 1, c.length, 4))
                std::memset(p, 0xEE, c.length);
        EXPECT_EQ(w.Finish(), 0u) << c.room << " " << c.length;
        // Items that were added and filled with 0xEE before the failure must be wiped as well, so
        // a caller never sees half a block.
        EXPECT_EQ(out, std::vector<uint8_t>(c.room, 0));
    }
}

TEST(ItemRequestList, WritesAndReadsVersion3AndDecoderLists) {
    const DvrItemId ids[] = {0x102, 0x103, 0x106};
    std::vector<uint8_t> out(24, 0xAA);
    EXPECT_EQ(WriteItemRequestList(ids, std::span(out).first(23)), -1);
    EXPECT_EQ(out, std::vector<uint8_t>(24, 0xAA));
    // Three ids at 8 bytes each. An id takes the first two bytes of its entry and the other six
    // are zero.
    ASSERT_EQ(WriteItemRequestList(ids, out), 24);
    EXPECT_EQ(GetU16(&out[8]), 0x103);
    for (int i = 2; i < 8; ++i)
        EXPECT_EQ(out[8 + i], 0);
    std::vector<DvrItemId> back;
    ASSERT_TRUE(ReadItemRequestList(out, back));
    EXPECT_EQ(back, std::vector<DvrItemId>(std::begin(ids), std::end(ids)));
    // 20 bytes are two and a half entries.
    EXPECT_FALSE(ReadItemRequestList(std::span(out).first(20), back));

    const uint32_t dec[] = {0xE01, 0xE02};
    // Decoder ids are 32 bits wide with no padding, so two take 8 bytes.
    EXPECT_EQ(WriteDecoderItemRequestList(dec, out), 8);
    EXPECT_EQ(GetU32(&out[4]), 0xE02u);
    EXPECT_EQ(WriteDecoderItemRequestList(dec, std::span(out).first(7)), -1);
}

TEST(ConfigItemBlockWriter, TrailerAfterTheItemsOnly) {
    std::vector<uint8_t> out(40, 0xCC);
    ConfigItemBlockWriter early(out, 1);
    EXPECT_FALSE(early.AddTrailer(4)); // before the announced item
    EXPECT_EQ(early.Finish(), 0u);

    std::vector<uint8_t> other(40);
    // 12 + 29 = 41, one byte more than the buffer has.
    EXPECT_FALSE(ConfigItemBlockWriter(other, 0).AddTrailer(29)); // does not fit

    ConfigItemBlockWriter w(out, 1);
    ASSERT_NE(w.AddItem(0x117, 1, 4, 4), nullptr);
    ASSERT_TRUE(w.AddTrailer(8));
    // 12 + 8 + 4 = 24 for the header, the entry and its data, then 8 for the trailer.
    ASSERT_EQ(w.Finish(), 32u);
    for (size_t i = 24; i < 32; ++i)
        EXPECT_EQ(out[i], 0);
    EXPECT_EQ(out[32], 0xCC);
    ConfigItemTable t;
    ASSERT_TRUE(t.Load(std::span(out).first(32)));
    // The table's length stops at the last item, so a reader finds the trailer at this offset.
    EXPECT_EQ(t.TotalLength(), 24u);
}
