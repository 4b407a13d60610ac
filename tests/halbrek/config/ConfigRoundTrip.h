#pragma once
// A round trip of one DvrConfigId: a device reply built by hand from the item
// layouts -> public block (fields checked at their offsets) -> item block
// written back, which equals the reply or differs only as documented.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <optional>
#include <string>

#include "ConfigCodecTestUtil.h"

struct RoundTrip {
    using Check = std::function<void(const ConfigBlockView&)>;

    std::string name;
    uint16_t id;
    std::vector<uint8_t> info;
    std::vector<RawItem> reply;
    size_t replyTrailer;
    uint16_t headerId; // id the public block's header carries
    uint16_t recordCount;
    uint16_t recordSize;
    Check check;
    // Item block written back: nullopt = the reply itself; empty = nothing sent.
    std::optional<std::vector<uint8_t>> written;
};

inline std::vector<uint8_t> Pattern(size_t n, uint8_t seed) {
    std::vector<uint8_t> b(n);
    for (size_t i = 0; i < n; ++i)
        b[i] = static_cast<uint8_t>(seed + i * 7);
    return b;
}

inline std::string TextAt(std::span<const uint8_t> rec, size_t off) {
    return std::string(reinterpret_cast<const char*>(rec.data() + off));
}

/** Reads the case's reply, checks the block, writes it back and compares. */
inline void CheckRoundTrip(const RoundTrip& c) {
    SCOPED_TRACE(c.name);
    Codec codec(c.info);
    const auto reply = RawItemBlock(c.reply, ~0u, c.replyTrailer);
    const auto block = codec.Parse(reply);
    ASSERT_GE(block.size(), 12u);
    const ConfigBlockView v = View(block);
    EXPECT_EQ(v.header.id, c.headerId);
    EXPECT_EQ(v.header.recordCount, c.recordCount);
    EXPECT_EQ(v.header.recordSize, c.recordSize);
    EXPECT_EQ(v.header.dataLength, static_cast<uint32_t>(c.recordCount) * c.recordSize);
    c.check(v);

    const auto written = codec.Build(c.id, Records(block));
    EXPECT_EQ(written, c.written.value_or(reply));
}

/** The id's request list holds every item its reply was built from. */
inline void CheckItemList(const RoundTrip& c) {
    SCOPED_TRACE(c.name);
    Codec codec(c.info);
    std::vector<uint8_t> list(1024);
    const int32_t n = codec.parser.GetItemIds(c.id, list.data(), 1024);
    ASSERT_GT(n, 0);
    std::vector<uint16_t> ids;
    for (int32_t i = 0; i < n; i += 8)
        ids.push_back(platform::os::GetU16(&list[i]));
    for (const RawItem& it : c.reply)
        EXPECT_NE(std::find(ids.begin(), ids.end(), it.id), ids.end()) << std::hex << it.id;
}
