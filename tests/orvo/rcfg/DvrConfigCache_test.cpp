// The block cache of a DVR configuration session, without windows: what is
// stored from a reply, what a save compares, writes and keeps (the changed
// fields of 0x102 included), and lookups of missing and empty blocks.
#include "orvo/rcfg/frame/DvrConfigCache.h"

#include <gtest/gtest.h>

#include <cstring>

namespace {

using Bytes = std::vector<uint8_t>;

// Puts kDvrConfigHeaderSize bytes of 0xEE before the block, because StoreReply skips that many
// bytes. The filler is not zero, so a header byte that slipped into a cached block would show up
// in the comparisons.
Bytes Reply(const Bytes& block) {
    Bytes r(kDvrConfigHeaderSize, 0xEE);
    r.insert(r.end(), block.begin(), block.end());
    return r;
}

// Copies through memcpy because the offsets point into byte vectors and carry no uint32_t object.
// Values are in the host's byte order, the same as Put32 writes.
uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}

// Records what a save sends and gives the scripted answer. The writer captures this, so the object
// must outlive it, and answer is read at the moment of the call, so a test can change it between
// two saves. The buffer is copied into seen during the call, which keeps the bytes as sent even if
// the cache alters the buffer afterwards.
struct Writes {
    bool answer = true;
    std::vector<std::pair<uint32_t, Bytes>> seen;
    DvrConfigCache::Writer Writer() {
        return [this](uint32_t id, uint8_t* buffer, uint32_t size) {
            seen.push_back({id, Bytes(buffer, buffer + size)});
            return answer;
        };
    }
};

// Builds a cache with one current block by the same route as a real reply, header included. The
// default map stays empty, so lookups of factory blocks find nothing here.
DvrConfigCache WithBlock(uint32_t id, const Bytes& block) {
    DvrConfigCache::BlockMap current, defaults;
    const Bytes r = Reply(block);
    DvrConfigCache::StoreReply(current, id, r.data(), int32_t(r.size()));
    DvrConfigCache cache;
    cache.Replace(std::move(current), std::move(defaults));
    return cache;
}

TEST(DvrConfigCache, LoadListIsTheSessionsReadingOrder) {
    EXPECT_EQ(DvrConfigLoadList.front(), 0x101u);
    EXPECT_EQ(DvrConfigLoadList.back(), 0x1102u);
    // Sorted order together with the first and last id bounds the list to 0x101 to 0x1102. 0xD03
    // lies inside that range but must not be requested.
    EXPECT_EQ(std::count(DvrConfigLoadList.begin(), DvrConfigLoadList.end(), 0xD03u), 0);
    EXPECT_TRUE(std::is_sorted(DvrConfigLoadList.begin(), DvrConfigLoadList.end()));
}

TEST(DvrConfigCache, RepliesShorterThanTheHeaderStoreNothingAndAnEmptyBlockIsFound) {
    DvrConfigCache::BlockMap map;
    // 11 and 12 are the two sides of the limit: one byte less than a header is a failure, exactly
    // a header is a block of zero bytes.
    const Bytes shortReply(11, 1), header(12, 1), full = Reply({1, 2, 3});
    EXPECT_FALSE(DvrConfigCache::StoreReply(map, 0x101, shortReply.data(), 11));
    // The buffer holds a good reply here, so the refusal can only come from the length. Zero and
    // negative lengths are how a failed read arrives.
    EXPECT_FALSE(DvrConfigCache::StoreReply(map, 0x101, full.data(), 0));
    EXPECT_FALSE(DvrConfigCache::StoreReply(map, 0x101, full.data(), -3));
    EXPECT_TRUE(DvrConfigCache::StoreReply(map, 0x102, header.data(), 12));
    EXPECT_TRUE(DvrConfigCache::StoreReply(map, 0x103, full.data(), int32_t(full.size())));
    DvrConfigCache cache;
    cache.Replace(std::move(map), {});

    // Preset to 99 so that the zero checked below can only have been written by the lookup.
    uint32_t size = 99;
    EXPECT_EQ(cache.GetCurrentBlock(0x101, &size), nullptr);
    EXPECT_EQ(size, 0u);
    size = 99;
    // A missing and an empty block both report size 0, so only the pointer tells them apart. A
    // caller has to check the size as well before it reads through a non-null pointer.
    EXPECT_NE(cache.GetCurrentBlock(0x102, &size), nullptr) << "an empty block is still cached";
    EXPECT_EQ(size, 0u);
    const uint8_t* p = cache.GetCurrentBlock(0x103, &size);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(Bytes(p, p + size), (Bytes{1, 2, 3}));
    EXPECT_EQ(cache.GetDefaultBlock(0x103, &size), nullptr);
}

TEST(DvrConfigCache, SaveResultsUnchangedNotCachedRefusedWritten) {
    Writes w;
    DvrConfigCache cache = WithBlock(0x103, {1, 2, 3, 4});
    // The two buffers differ only at index 2, where 3 becomes 9; the checks below look at that
    // byte.
    Bytes same{1, 2, 3, 4}, changed{1, 2, 9, 4};

    EXPECT_EQ(cache.SaveBlockIfChanged(0x103, same.data(), 4, w.Writer()), SAVE_UNCHANGED);
    // The bytes equal those of 0x103, but the id was not stored. There is nothing to compare with,
    // so the writer is not called.
    EXPECT_EQ(cache.SaveBlockIfChanged(0x104, same.data(), 4, w.Writer()), SAVE_NOT_CACHED);
    EXPECT_TRUE(w.seen.empty()) << "no request for an unchanged or missing block";

    w.answer = false;
    EXPECT_EQ(cache.SaveBlockIfChanged(0x103, changed.data(), 4, w.Writer()), SAVE_REFUSED);
    uint32_t size = 0;
    EXPECT_EQ(cache.GetCurrentBlock(0x103, &size)[2], 3) << "a refused write keeps the cache";

    // No new cache is needed: the refusal left 3 at index 2, so the same edit still counts as a
    // change and is sent again.
    w.answer = true;
    EXPECT_EQ(cache.SaveBlockIfChanged(0x103, changed.data(), 4, w.Writer()), SAVE_WRITTEN);
    EXPECT_EQ(cache.GetCurrentBlock(0x103, &size)[2], 9);
    EXPECT_TRUE(cache.IsBlockUnchanged(0x103, changed.data(), 4));
    // The refused and the accepted write, in that order. The unchanged and the uncached save added
    // no entry.
    ASSERT_EQ(w.seen.size(), 2u);
    EXPECT_EQ(w.seen[1].second, changed);
}

TEST(DvrConfigCache, ChangedFieldsOf0x102AreSentMarkedAndKeptPlain) {
    // The fields of 0x102 used here are 32-bit values, and a changed one carries a mark of 10000
    // on top of its value: 23 is sent as 10023, 1 as 10001. The cached block starts with 23 at
    // offset 4 and zero at offsets 20 and 28.
    Bytes block(DvrSystemSettings::kSize, 0);
    Put32(block.data() + 4, 23);
    Put32(block.data() + 12, 2);
    DvrConfigCache cache = WithBlock(0x102, block);
    Writes w;
    Bytes edit = block;
    Put32(edit.data() + 4, 10023);  // changed, marked
    Put32(edit.data() + 20, 10001); // changed, marked
    Put32(edit.data() + 28, 9999);  // below the mark: left alone
    ASSERT_EQ(cache.SaveBlockIfChanged(0x102, edit.data(), uint32_t(edit.size()), w.Writer()),
              SAVE_WRITTEN);
    ASSERT_EQ(w.seen.size(), 1u);
    // The writer saw the buffer before the marks were taken off. The same offset reads 23 in the
    // cache and in the edit buffer once the save has returned.
    EXPECT_EQ(Get32(w.seen[0].second.data() + 4), 10023u) << "the device gets the mark";
    EXPECT_EQ(Get32(w.seen[0].second.data() + 20), 10001u);
    uint32_t size = 0;
    const uint8_t* cached = cache.GetCurrentBlock(0x102, &size);
    EXPECT_EQ(Get32(cached + 4), 23u);
    EXPECT_EQ(Get32(cached + 20), 1u);
    EXPECT_EQ(Get32(cached + 28), 9999u);
    EXPECT_EQ(Get32(edit.data() + 4), 23u) << "the page's buffer is unmarked too";
    // With the marks gone the buffer equals the cache, so a second save of the same page would
    // find no change.
    EXPECT_TRUE(cache.IsBlockUnchanged(0x102, edit.data(), uint32_t(edit.size())));
}

TEST(DvrConfigCache, ShorterSizesCompareAndWriteOnlyThatSpanAndLongerOnesAreRefused) {
    DvrConfigCache cache = WithBlock(0x203, {1, 2, 3, 4});
    Writes w;
    Bytes head{1, 2, 7, 4};
    // Only the first two bytes are compared. The 7 at index 2 differs from the cached 3 but lies
    // outside the span.
    EXPECT_EQ(cache.SaveBlockIfChanged(0x203, head.data(), 2, w.Writer()), SAVE_UNCHANGED);
    // With three bytes the 7 comes into the span. Those three are sent, and the cached fourth byte
    // keeps its value.
    EXPECT_EQ(cache.SaveBlockIfChanged(0x203, head.data(), 3, w.Writer()), SAVE_WRITTEN);
    ASSERT_EQ(w.seen.size(), 1u);
    EXPECT_EQ(w.seen[0].second, (Bytes{1, 2, 7}));
    uint32_t size = 0;
    const uint8_t* p = cache.GetCurrentBlock(0x203, &size);
    EXPECT_EQ(Bytes(p, p + size), (Bytes{1, 2, 7, 4}));

    // The cache now holds 1, 2, 7, 4, which equals the first four bytes here. Only the size, 5
    // against 4, can cause the refusal.
    Bytes longer{1, 2, 7, 4, 5};
    EXPECT_EQ(cache.SaveBlockIfChanged(0x203, longer.data(), 5, w.Writer()), SAVE_NOT_CACHED)
        << "a size beyond the cached block is never compared or copied";
    EXPECT_FALSE(cache.IsBlockUnchanged(0x203, longer.data(), 5));
}

TEST(DvrConfigCache, SizeZeroIsUnchangedEvenForAMissingId) {
    DvrConfigCache cache;
    // A null buffer is allowed with size 0, since there is no byte to read. The id is not looked
    // at either: it is not cached, yet the answer is true.
    EXPECT_TRUE(cache.IsBlockUnchanged(0x999, nullptr, 0));
    Bytes b{1};
    EXPECT_FALSE(cache.IsBlockUnchanged(0x999, b.data(), 1));
}

TEST(DvrConfigCache, UpdateRecordReplacesOneChannelInPlace) {
    // Three records of four bytes. Channel 1 covers bytes 4 to 7, while channel 3 would start at
    // byte 12, the end of the block, and is refused.
    DvrConfigCache cache = WithBlock(0x901, Bytes(3 * 4, 0));
    const Bytes record{9, 9, 9, 9};
    EXPECT_TRUE(cache.UpdateRecord(0x901, 1, record.data(), 4));
    EXPECT_FALSE(cache.UpdateRecord(0x901, 3, record.data(), 4)) << "past the block";
    EXPECT_FALSE(cache.UpdateRecord(0x901, -1, record.data(), 4));
    EXPECT_FALSE(cache.UpdateRecord(0x902, 0, record.data(), 4));
    uint32_t size = 0;
    const uint8_t* p = cache.GetCurrentBlock(0x901, &size);
    EXPECT_EQ(Bytes(p, p + size), (Bytes{0, 0, 0, 0, 9, 9, 9, 9, 0, 0, 0, 0}));
}

} // namespace
