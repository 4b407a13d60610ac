// The pure decoder of the tree file against every cut and random damage of
// a small file: it never reads out of bounds (ASan) and never gives a tree
// from a file that ends early.
#include "TreeFileBuilder.h"
#include "orvo/engine/DeviceTreeFile.h"

#include <gtest/gtest.h>

#include <random>

using tree_file_test::Builder;

namespace {

std::vector<uint8_t> SmallFile() {
    Builder b;
    b.Header(3, 2, 2, 1);
    b.Channel(20, 0, 0, "a");
    b.Channel(20, 1, 1, "b");
    b.Channel(21, 2, 0, "c");
    b.Region(10, 0, "top");
    b.Region(11, 10, "inner");
    b.Device(20, 11, 1, 2, "1.2.3.4", "u", "p", "d1", 0);
    b.Device(21, 10, 2, 1, "1.2.3.5", "u", "p", "d2", 1);
    b.Group(30, {2, 0, 1}, "g");
    return b.Bytes();
}

TEST(DeviceTreeDecode, TheWholeFileDecodesAndEncodesBackUnchanged) {
    const auto bytes = SmallFile();
    DeviceTreeContents c;
    ASSERT_EQ(DeviceTreeFile::Decode(bytes, 4096, &c), DeviceTreeResult::Ok);
    EXPECT_EQ(c.channels.size(), 3u);
    EXPECT_EQ(c.groups.size(), 1u);
    EXPECT_EQ(c.largestId, 30u);
    EXPECT_EQ(DeviceTreeFile::Encode(*c.root, c.groups, c.channels), bytes);
}

TEST(DeviceTreeDecode, EveryCutIsRefused) {
    const auto bytes = SmallFile();
    for (size_t n = 0; n < bytes.size(); ++n) {
        DeviceTreeContents c;
        const std::span<const uint8_t> cut(bytes.data(), n);
        ASSERT_EQ(DeviceTreeFile::Decode(cut, 4096, &c), DeviceTreeResult::Truncated) << n;
    }
}

TEST(DeviceTreeDecode, CapacityBelowTheRecordCountSkipsTheRest) {
    const auto bytes = SmallFile();
    DeviceTreeContents c;
    ASSERT_EQ(DeviceTreeFile::Decode(bytes, 2, &c), DeviceTreeResult::Ok);
    ASSERT_EQ(c.channels.size(), 2u);
    EXPECT_STREQ(c.channels[1].name, "b");
    // The regions are still found where the layout puts them.
    EXPECT_NE(c.root->FindById(11), nullptr);
    EXPECT_NE(c.root->FindById(21), nullptr);
}

TEST(DeviceTreeDecode, UnterminatedTextsAreCutTo63Bytes) {
    Builder b;
    b.Header(1, 1, 0, 0);
    b.Channel(0, 0, 0, std::string(64, 'c'));
    b.Region(10, 0, std::string(64, 'r'));
    DeviceTreeContents c;
    ASSERT_EQ(DeviceTreeFile::Decode(b.Bytes(), 4096, &c), DeviceTreeResult::Ok);
    EXPECT_EQ(c.channels[0].Name(), std::string(63, 'c'));
    EXPECT_EQ(c.root->FindById(10)->GetName(), std::string(63, 'r'));
}

TEST(DeviceTreeDecode, RandomDamageNeverReadsOutOfBounds) {
    const auto good = SmallFile();
    std::mt19937 rng(12345);
    int ok = 0;
    for (int round = 0; round < 3000; ++round) {
        auto bytes = good;
        const int flips = 1 + static_cast<int>(rng() % 8);
        for (int i = 0; i < flips; ++i) {
            // Damage the header and record fields more often than the texts.
            const size_t pos = (rng() % 4 == 0) ? rng() % 28 : rng() % bytes.size();
            bytes[pos] = static_cast<uint8_t>(rng());
        }
        if (rng() % 4 == 0)
            bytes.resize(rng() % bytes.size());
        DeviceTreeContents c;
        const DeviceTreeResult r = DeviceTreeFile::Decode(bytes, 4096, &c);
        if (r == DeviceTreeResult::Ok) {
            ++ok;
            for (const GroupRecord& g : c.groups)
                EXPECT_TRUE(g.SlotsValid());
        }
    }
    EXPECT_GT(ok, 0); // some damage only touches texts and values
}

} // namespace
