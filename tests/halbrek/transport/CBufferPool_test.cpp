/*
 * Checks a byte ring by filling it, reading part of it and writing past its end. One byte of the
 * buffer is never used, a write is taken whole or refused, and the order of the bytes must survive
 * both wrapping and growing.
 */
#include "CBufferPool.h"

#include <gtest/gtest.h>

#include <numeric>
#include <vector>

namespace {

std::vector<uint8_t> DrainAll(CBufferPool& ring, size_t perCall = SIZE_MAX) {
    std::vector<uint8_t> out;
    // The callback returns how many bytes it took. Taking fewer than offered ends the drain, so a
    // small perCall leaves the rest queued.
    ring.Drain([&](const uint8_t* p, size_t n) -> long {
        n = std::min(n, perCall);
        out.insert(out.end(), p, p + n);
        return static_cast<long>(n);
    });
    return out;
}

TEST(CBufferPool, OneByteStaysFreeAndCountsFollowWrap) {
    CBufferPool ring(8);
    EXPECT_EQ(ring.Capacity(), 7u);
    EXPECT_EQ(ring.Free(), 7u);
    const uint8_t data[7] = {1, 2, 3, 4, 5, 6, 7};
    EXPECT_TRUE(ring.Put(data, 5));
    EXPECT_FALSE(ring.Put(data, 3)); // free is 2
    ring.Consume(4);
    EXPECT_EQ(ring.Used(), 1u);
    EXPECT_EQ(ring.Free(), 6u);
    EXPECT_TRUE(ring.Put(data, 6)); // wraps
    EXPECT_EQ(ring.Used(), 7u);
    EXPECT_EQ(ring.Free(), 0u);
    // The wrapped content drains in order, in two parts.
    EXPECT_EQ(DrainAll(ring), (std::vector<uint8_t>{5, 1, 2, 3, 4, 5, 6}));
    EXPECT_EQ(ring.Used(), 0u);
    // A size of zero must not be turned into a huge unsigned number by taking one off.
    EXPECT_EQ(CBufferPool(0).Capacity(), 0u);
}

TEST(CBufferPool, Put2IsAllOrNothing) {
    CBufferPool ring(16);
    std::vector<uint8_t> a(8, 0xA), b(8, 0xB);
    EXPECT_FALSE(ring.Put2(a.data(), 8, b.data(), 8)); // 16 > 15
    EXPECT_EQ(ring.Used(), 0u);
    EXPECT_TRUE(ring.Put2(a.data(), 8, b.data(), 7));
    EXPECT_EQ(ring.Used(), 15u);
}

TEST(CBufferPool, GrowKeepsQueuedBytesInOrder) {
    CBufferPool ring(8);
    std::vector<uint8_t> seq(20);
    std::iota(seq.begin(), seq.end(), 0);
    ASSERT_TRUE(ring.Put(seq.data(), 6));
    ring.Consume(5);
    ASSERT_TRUE(ring.Put(seq.data() + 6, 5)); // wrapped: holds 5..10
    ASSERT_TRUE(ring.Grow(100));
    EXPECT_GE(ring.Capacity(), 100u);
    ASSERT_TRUE(ring.Put(seq.data() + 11, 9));
    EXPECT_EQ(DrainAll(ring, 3), (std::vector<uint8_t>{5, 6, 7})); // a partial write stops
    const std::vector<uint8_t> rest = DrainAll(ring);
    // The drain above took 5, 6 and 7. Left are 8 to 10, queued before growing, and 11 to 19,
    // queued after it.
    EXPECT_EQ(rest, std::vector<uint8_t>(seq.begin() + 8, seq.end()));
}

} // namespace
