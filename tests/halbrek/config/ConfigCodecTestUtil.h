#pragma once
// Drives a CConfigParser_V3 with hand-built device replies and public blocks.
#include <gtest/gtest.h>

#include <vector>

#include "CConfigParser_V3.h"
#include "ConfigTestBlocks.h"
#include "config/ConfigBlockHeader.h"
#include "config/ConfigItemTable.h"

constexpr int32_t kWorkBuffer = 512 * 1024;

struct Codec {
    CConfigParser_V3 parser;

    explicit Codec(const std::vector<uint8_t>& info) { parser.SetDeviceInfo(info.data()); }

    /** ParseItems into a work buffer; the public block, empty when it failed. */
    std::vector<uint8_t> Parse(const std::vector<uint8_t>& reply, int32_t size = kWorkBuffer) {
        std::vector<uint8_t> out(static_cast<size_t>(size));
        const int32_t n =
            parser.ParseItems(reply.data(), static_cast<int32_t>(reply.size()), out.data(), size);
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return out;
    }

    /** BuildItems of a set; the item block, empty when nothing is to be sent. */
    std::vector<uint8_t> BuildSet(const std::vector<uint8_t>& set, int32_t size = kWorkBuffer) {
        std::vector<uint8_t> out(static_cast<size_t>(size));
        const int32_t n =
            parser.BuildItems(set.data(), static_cast<int32_t>(set.size()), out.data(), size);
        out.resize(n > 0 ? static_cast<size_t>(n) : 0);
        return out;
    }

    /** BuildItems of a whole-block write of these records. */
    std::vector<uint8_t> Build(uint16_t id, const std::vector<uint8_t>& records,
                               int32_t size = kWorkBuffer) {
        return BuildSet(WholeBlockSet(id, records), size);
    }
};

/** The public block as header and records; fails the test when malformed. */
inline ConfigBlockView View(const std::vector<uint8_t>& block) {
    ConfigBlockView v;
    EXPECT_TRUE(ReadConfigBlock(block, v));
    EXPECT_EQ(v.data.size() + 12, block.size());
    return v;
}

inline std::vector<uint8_t> Records(const std::vector<uint8_t>& block) {
    return block.size() >= 12 ? std::vector<uint8_t>(block.begin() + 12, block.end())
                              : std::vector<uint8_t>{};
}

/** The items of a written item block, for checks by id. */
struct Items {
    explicit Items(const std::vector<uint8_t>& block) : bytes(block) { ok = table.Load(bytes); }
    std::span<const uint8_t> operator[](uint16_t id) const {
        std::span<const uint8_t> d;
        EXPECT_TRUE(table.Find(id, d)) << std::hex << id;
        return d;
    }
    const ConfigItemTableEntry& Entry(size_t i) const { return table.Entries().at(i); }
    std::vector<uint8_t> bytes;
    ConfigItemTable table;
    bool ok = false;
};
