// The network decoder's parser: its u32 request lists and its two records.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "CConfigParser_decoder.h"
#include "ConfigCodecTestUtil.h"
#include "halbrek/DvrConfig.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU32;

namespace {

// Runs the parser with a full-size work buffer and cuts the result to the returned length. Zero
// and negative results both come back as an empty vector.
struct Decoder {
    CConfigParser_decoder parser;

    std::vector<uint8_t> Parse(const std::vector<uint8_t>& reply) {
        std::vector<uint8_t> out(kWorkBuffer);
        const int32_t n = parser.ParseItems(reply.data(), static_cast<int32_t>(reply.size()),
                                            out.data(), kWorkBuffer);
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return out;
    }
    std::vector<uint8_t> Build(uint16_t id, const std::vector<uint8_t>& records) {
        // Wraps the records as a set with a single block, the form that BuildItems takes.
        const auto set = WholeBlockSet(id, records);
        std::vector<uint8_t> out(kWorkBuffer);
        const int32_t n = parser.BuildItems(set.data(), static_cast<int32_t>(set.size()),
                                            out.data(), kWorkBuffer);
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return out;
    }
};

// Reads up to the first zero byte, so the text must be terminated inside the record.
std::string TextOf(std::span<const uint8_t> r, size_t off) {
    return std::string(reinterpret_cast<const char*>(r.data() + off));
}

} // namespace

TEST(CConfigParser_decoder, ItemListsAreU32Ids) {
    CConfigParser_decoder p;
    std::vector<uint8_t> out(64, 0xEE);
    // Each entry is a bare 32-bit id of 4 bytes, so the eight ids 2 to 9 take 32 bytes.
    EXPECT_EQ(p.GetItemIds(0xE01, out.data(), 32), 32);
    for (uint32_t i = 0; i < 8; ++i)
        EXPECT_EQ(GetU32(&out[4 * i]), i + 2);
    EXPECT_EQ(p.GetItemIds(0xE02, out.data(), 64), 12);
    EXPECT_EQ(GetU32(&out[8]), 0x103u);
    std::fill(out.begin(), out.end(), 0xEE);
    // As with the other parser, a list that does not fit gives -1 and leaves the buffer alone, and
    // an id without a list gives 0.
    EXPECT_EQ(p.GetItemIds(0xE01, out.data(), 31), -1);
    EXPECT_EQ(out[0], 0xEE);
    EXPECT_EQ(p.GetItemIds(0x101, out.data(), 64), 0);
    // The device information and the stored values are ignored.
    p.SetDeviceInfo(DeviceInfo(16).data());
    p.SetParams(1, 2);
    p.SetValue(3);
    // Exactly enough room for the three ids, after calls that must not have changed the list.
    EXPECT_EQ(p.GetItemIds(0xE02, out.data(), 12), 12);
}

TEST(CConfigParser_decoder, SettingsReadWholeAndWriteFourItems) {
    Decoder d;
    // The values all differ, so a field filled from the wrong item cannot go unnoticed.
    const auto block = d.Parse(RawItemBlock({{2, 1, Text("decoder-one", 64)},
                                             {3, 1, U32s({33})},
                                             {4, 1, U32s({44})},
                                             {5, 1, U32s({55})},
                                             {6, 1, U32s({66})},
                                             {7, 1, Text("seven", 64)},
                                             {8, 1, Text("eight", 64)},
                                             {9, 1, Text("nine", 64)}}));
    const ConfigBlockView v = View(block);
    EXPECT_EQ(v.header.id, 0xE01);
    // The fields seen below add up to this: 4 bytes, a 64-byte name, four 32-bit values and three
    // more 64-byte texts.
    EXPECT_EQ(v.header.recordSize, 276);
    auto r = v.Record(0);
    EXPECT_EQ(TextOf(r, 4), "decoder-one");
    // Record order is not item order: items 4, 5 and 6 come before item 3, and the text of item 7
    // comes after those of 8 and 9.
    EXPECT_EQ(GetU32(&r[68]), 44u);
    EXPECT_EQ(GetU32(&r[72]), 55u);
    EXPECT_EQ(GetU32(&r[76]), 66u);
    EXPECT_EQ(GetU32(&r[80]), 33u);
    EXPECT_EQ(TextOf(r, 84), "eight");
    EXPECT_EQ(TextOf(r, 148), "nine");
    EXPECT_EQ(TextOf(r, 212), "seven");

    std::vector<uint8_t> rec(r.begin(), r.end());
    // A name of 60 characters fits the record's 64-byte field but not the 36 bytes that are
    // written, so it is cut to 35 characters and a terminator.
    const std::string longName(60, 'd');
    std::memcpy(&rec[4], longName.data(), longName.size());
    // Item 3 and the texts of items 7, 8 and 9 are read but not written back.
    EXPECT_EQ(d.Build(0xE01, rec), RawItemBlock({{2, 1, Text(longName.substr(0, 35), 36)},
                                                 {4, 1, U32s({44})},
                                                 {5, 1, U32s({55})},
                                                 {6, 1, U32s({66})}}));
    // 12 for the header, 4 * 8 for the entries, 36 for the name and 3 * 4 for the values.
    EXPECT_EQ(d.Build(0xE01, rec).size(), 92u);
}

TEST(CConfigParser_decoder, NetworkWritesZeroHighHalves) {
    Decoder d;
    // Items 0x101 and 0x102 arrive with their high halves set. The record keeps 16 bits of each,
    // so 0xABCD1F90 becomes 0x1F90 and goes back out as 0x00001F90.
    const auto block =
        d.Parse(RawItemBlock({{0x101, 1, U32s({0xABCD1F90})},
                              {0x102, 1, U32s({0x12340050})},
                              {0x103, 1, U32s({9, 0x0100A8C0, 0x0101A8C0, 0x00FFFFFF})}}));
    auto r = View(block).Record(0);
    // The four words of item 0x103 are spread over the record: the second goes to offset 4, the
    // fourth to 8, the third to 12 and the first to 32. Building has to undo exactly this order.
    EXPECT_EQ(GetU32(&r[4]), 0x0100A8C0u);
    EXPECT_EQ(GetU32(&r[8]), 0x00FFFFFFu);
    EXPECT_EQ(GetU32(&r[12]), 0x0101A8C0u);
    EXPECT_EQ(GetU16(&r[16]), 0x1F90);
    EXPECT_EQ(GetU16(&r[18]), 0x0050);
    EXPECT_EQ(GetU32(&r[32]), 9u);
    const auto written = d.Build(0xE02, std::vector<uint8_t>(r.begin(), r.end()));
    EXPECT_EQ(written, RawItemBlock({{0x101, 1, U32s({0x1F90})},
                                     {0x102, 1, U32s({0x0050})},
                                     {0x103, 1, U32s({9, 0x0100A8C0, 0x0101A8C0, 0x00FFFFFF})}}));
    EXPECT_EQ(written.size(), 60u);
}

TEST(CConfigParser_decoder, OtherIdsAndEmptyReplies) {
    Decoder d;
    // No reply at all gives nothing, while a valid reply without known items gives the bare
    // 12-byte header.
    EXPECT_TRUE(d.Parse({}).empty());
    const auto none = d.Parse(RawItemBlock({{0x55, 1, U32s({1})}}));
    EXPECT_EQ(none.size(), 12u);
    // Here 0x101 is only an item id, not a block that can be set, whatever the record's length.
    EXPECT_TRUE(d.Build(0x101, std::vector<uint8_t>(468)).empty());
    EXPECT_TRUE(d.Build(0xE02, std::vector<uint8_t>(20)).empty()); // short record
}

TEST(CConfigParser_decoder, RandomRepliesAndBlocksStayInBounds) {
    // The fixed seed gives the same sequence on each run, so a failure can be repeated. Adding or
    // reordering draws changes all the cases after them.
    std::mt19937 rng(515);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    CConfigParser_decoder p;
    // One byte more than the largest size used, which leaves room for the guard byte at index
    // 4096.
    std::vector<uint8_t> out(4097);
    for (int iter = 0; iter < 500; ++iter) {
        std::vector<RawItem> items;
        for (uint32_t i = pick(6); i > 0; --i) {
            const uint16_t ids[] = {2, 3, 4, 5, 6, 7, 8, 9, 0x101, 0x102, 0x103, 0x55};
            // Mostly under 20 bytes, close to the small items' sizes; about one in five may reach
            // 199. The data need not match what the item id calls for.
            std::vector<uint8_t> data(pick(5) == 0 ? pick(200) : pick(20));
            for (uint8_t& b : data)
                b = static_cast<uint8_t>(rng());
            // Ids may repeat, and record counts run from 0 to 2 without regard to the data length.
            items.push_back({ids[pick(12)], static_cast<uint16_t>(pick(3)), data, 0});
        }
        auto reply = RawItemBlock(items);
        // About a third of the replies are cut at a random point; the + 1 allows the full length
        // and also keeps the divisor above zero.
        if (pick(3) == 0)
            reply.resize(pick(static_cast<uint32_t>(reply.size()) + 1));
        const int32_t size = static_cast<int32_t>(pick(2) ? 4096 : pick(300));
        // Marks the byte just past the stated size. Both the parse and the build below must leave
        // it unchanged.
        out[static_cast<size_t>(size)] = 0xCD;
        const int32_t n =
            p.ParseItems(reply.data(), static_cast<int32_t>(reply.size()), out.data(), size);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, size);
        EXPECT_EQ(out[static_cast<size_t>(size)], 0xCD);

        // From 0 to 599 bytes, so records shorter and longer than the 276 of 0xE01 both occur.
        std::vector<uint8_t> records(pick(600));
        for (uint8_t& b : records)
            b = static_cast<uint8_t>(rng());
        const auto set = WholeBlockSet(pick(2) ? 0xE01 : 0xE02, records);
        const int32_t built =
            p.BuildItems(set.data(), static_cast<int32_t>(set.size()), out.data(), size);
        // Zero is a valid outcome, as random records are often refused; what counts is that the
        // length never exceeds the size given.
        ASSERT_GE(built, 0);
        ASSERT_LE(built, size);
        EXPECT_EQ(out[static_cast<size_t>(size)], 0xCD);
    }
}
