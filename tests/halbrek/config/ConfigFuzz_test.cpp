// Random device replies and public blocks, with a fixed seed: every result
// stays within the output, and what is produced is well formed. Run under
// the sanitizers, this catches reads and writes past any buffer.
#include <gtest/gtest.h>

#include <random>

#include "ConfigCodecTestUtil.h"
#include "ConfigItemMapV3.h"
#include "config/ConfigItemTable.h"
#include "halbrek/DvrConfig.h"

namespace {

// Both tests draw from this list by index. Adding or removing an id changes what the fixed seeds
// produce from then on.
const uint32_t kIds[] = {0x101, 0x102, 0x103,  0x104,  0x201,  0x202,  0x203, 0x204, 0x301, 0x302,
                         0x303, 0x304, 0x401,  0x402,  0x403,  0x404,  0x405, 0x501, 0x502, 0x503,
                         0x504, 0x505, 0x802,  0x902,  0x1001, 0x1002, 0x601, 0x602, 0x603, 0x604,
                         0x605, 0x701, 0x801,  0x803,  0x804,  0x805,  0x901, 0x903, 0x904, 0x905,
                         0xA01, 0xA03, 0xA04,  0xB02,  0xB03,  0xB04,  0xC01, 0xC03, 0xD01, 0xD02,
                         0xD03, 0xD04, 0x1100, 0x1101, 0x1102};

/** Record size of an id for the fuzzing: the PTZ linkage tables hold 4
 *  bytes per channel. */
uint32_t FuzzRecordSize(uint32_t id, uint32_t channels) {
    // A table size of 0 marks a record whose size depends on the channel count: 16 channels give
    // 64 bytes. No channels counts as one, so the result is never 0.
    const uint32_t size = DvrConfigRecordSize(id);
    return size ? size : 4 * (channels ? channels : 1);
}

} // namespace

TEST(ConfigFuzz, RandomRepliesStayInBounds) {
    // The generator's sequence for a given seed is set by the C++ standard, so a failing iteration
    // comes back on the next run.
    std::mt19937 rng(20240611);
    // Gives 0 to n - 1. n must not be 0, which is why callers with a possibly empty range add 1.
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    // The extra byte leaves room for the guard at out[size] even when size is the whole work
    // buffer.
    std::vector<uint8_t> out(kWorkBuffer + 1);
    for (int iter = 0; iter < 1500; ++iter) {
        // Three runs in four stay at 32 channels or fewer; the rest go up to 299, past the 128
        // channels that some records hold.
        const uint16_t channels = static_cast<uint16_t>(pick(4) == 0 ? pick(300) : pick(33));
        Codec codec(DeviceInfo(channels, static_cast<uint8_t>(pick(256)),
                               static_cast<uint8_t>(pick(256)), static_cast<uint8_t>(pick(256))));
        // Items of one or two ids, with random counts and lengths.
        std::vector<RawItem> items;
        // The two ids are drawn independently, so a reply may mix unrelated records or carry the
        // same items twice.
        for (int k = 0; k < 2; ++k) {
            const ConfigItemList list = ConfigItemIdsV3(kIds[pick(std::size(kIds))], channels);
            for (size_t i = 0; i < list.count; ++i) {
                // Leaves out about one item in five, so the parser also meets incomplete groups.
                if (pick(5) == 0)
                    continue;
                std::vector<uint8_t> data(pick(6) == 0 ? pick(4000) : pick(300));
                for (uint8_t& b : data)
                    b = static_cast<uint8_t>(pick(3) == 0 ? 0xFF : rng());
                // Output modes that the layout table knows, so pages get built.
                if ((list.ids[i] == 0x204 || list.ids[i] == 0x20D) && pick(2) == 0) {
                    const uint32_t modes[] = {0x10000,  0x20000,  0x40001, 0x80001,
                                              0x100002, 0x400004, 0x800003};
                    data = U32s({modes[pick(7)]});
                }
                // The record count is unrelated to the data length, so a count can claim far more
                // rows than the item holds.
                items.push_back({list.ids[i], static_cast<uint16_t>(pick(200)), data, 0});
            }
        }
        auto reply = RawItemBlock(items);
        // Sometimes damage it: a flipped byte or a cut.
        if (!reply.empty() && pick(3) == 0)
            reply[pick(static_cast<uint32_t>(reply.size()))] ^= static_cast<uint8_t>(1 + pick(255));
        if (pick(4) == 0)
            reply.resize(pick(static_cast<uint32_t>(reply.size()) + 1));

        // One run in three offers an output of under 2000 bytes, possibly none at all, to reach
        // the checks for a full buffer.
        const int32_t size = static_cast<int32_t>(pick(3) == 0 ? pick(2000) : kWorkBuffer);
        // Set again each time because the buffer is reused, and an earlier run with a larger size
        // may have written over this position.
        out[static_cast<size_t>(size)] = 0xCD;
        const int32_t n = codec.parser.ParseItems(reply.data(), static_cast<int32_t>(reply.size()),
                                                  out.data(), size);
        // Failure must show as 0, never as a negative number; n is used as a length below, so
        // these two checks end the test.
        ASSERT_GE(n, 0);
        ASSERT_LE(n, size);
        EXPECT_EQ(out[static_cast<size_t>(size)], 0xCD);
        if (n > 0) {
            ConfigBlockView v;
            ASSERT_TRUE(ReadConfigBlock(std::span(out).first(static_cast<size_t>(n)), v));
            EXPECT_EQ(v.data.size() + 12, static_cast<size_t>(n));
            EXPECT_EQ(v.header.dataLength,
                      static_cast<uint32_t>(v.header.recordCount) * v.header.recordSize);
        }
    }
}

// The write direction: random public records go through BuildItems, and whatever comes out must
// load as an item table.
TEST(ConfigFuzz, RandomBlocksBuildWellFormedItems) {
    std::mt19937 rng(77);
    auto pick = [&](uint32_t n) { return static_cast<uint32_t>(rng() % n); };
    std::vector<uint8_t> out(kWorkBuffer + 1);
    for (int iter = 0; iter < 1000; ++iter) {
        const uint16_t channels = static_cast<uint16_t>(pick(4) == 0 ? pick(300) : pick(33));
        Codec codec(DeviceInfo(channels, static_cast<uint8_t>(pick(40)),
                               static_cast<uint8_t>(pick(40)), static_cast<uint8_t>(pick(40))));
        const uint32_t id = kIds[pick(std::size(kIds))];
        const uint32_t recordSize = FuzzRecordSize(id, channels);
        // Gives 0 to channels + 1 whole records, so too few, just enough and one too many all
        // occur.
        size_t length = recordSize * pick(channels + 2u);
        if (pick(3) == 0)
            length = pick(70000);
        // Random words, with 0xFF bytes (no window, empty) frequent.
        std::vector<uint8_t> records(length);
        // Each random word supplies four bytes, and a byte whose low two bits are 0 becomes 0xFF,
        // about one in four. The inner bound handles a length that is no multiple of 4: with 6
        // bytes the second word fills only bytes 4 and 5.
        for (size_t i = 0; i < length; i += 4) {
            uint32_t v = rng();
            for (size_t k = 0; k < 4 && i + k < length; ++k, v >>= 8)
                records[i + k] = (v & 3) == 0 ? 0xFF : static_cast<uint8_t>(v);
        }

        const int32_t size = static_cast<int32_t>(pick(3) == 0 ? pick(3000) : kWorkBuffer);
        out[static_cast<size_t>(size)] = 0xCD;
        const auto set = WholeBlockSet(static_cast<uint16_t>(id), records);
        const int32_t n =
            codec.parser.BuildItems(set.data(), static_cast<int32_t>(set.size()), out.data(), size);
        ASSERT_GE(n, 0);
        ASSERT_LE(n, size);
        EXPECT_EQ(out[static_cast<size_t>(size)], 0xCD);
        // 0 is a valid outcome, since a block that is too short or does not fit produces nothing
        // to send.
        if (n > 0) {
            ConfigItemTable table;
            EXPECT_TRUE(table.Load(std::span(out).first(static_cast<size_t>(n)))) << std::hex << id;
        }
    }
}
