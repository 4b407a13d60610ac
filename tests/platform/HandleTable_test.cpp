/*
 * Checks that a handle finds its object until it is removed and nothing afterwards, even when its
 * slot is taken again. Also covers a full table and an object that is still held after its
 * removal.
 */
#include "os/HandleTable.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using platform::os::HandleTable;

TEST(HandleTable, HandlesArePositiveAndStaleOnesFindNothing) {
    HandleTable<int> table;
    const int32_t a = table.Add(std::make_shared<int>(1));
    ASSERT_GT(a, 0);
    EXPECT_EQ(*table.Get(a), 1);
    EXPECT_NE(table.Remove(a), nullptr);
    EXPECT_EQ(table.Get(a), nullptr);
    const int32_t b = table.Add(std::make_shared<int>(2)); // reuses the slot
    EXPECT_NE(a, b);
    EXPECT_EQ(table.Get(a), nullptr);
    EXPECT_EQ(*table.Get(b), 2);
    // The last value keeps the low 16 bits of the live handle b and flips one bit above them, so a
    // match on the low half alone is not enough.
    for (int32_t forged : {0, -1, 0x7FFF0000, b + 1, b ^ 0x10000})
        EXPECT_EQ(table.Get(forged), nullptr) << forged;
    EXPECT_EQ(table.Remove(a), nullptr);
}

TEST(HandleTable, FullTableRefusesAndSnapshotListsAll) {
    HandleTable<int> table(3);
    std::set<int32_t> handles;
    for (int i = 0; i < 3; ++i)
        handles.insert(table.Add(std::make_shared<int>(i)));
    EXPECT_EQ(handles.size(), 3u);
    // With its three places taken the table answers 0, which no stored object gets as its handle.
    EXPECT_EQ(table.Add(std::make_shared<int>(9)), 0);
    EXPECT_EQ(table.Add(nullptr), 0);
    EXPECT_EQ(table.Snapshot().size(), 3u);
    EXPECT_EQ(table.Count(), 3u);
}

TEST(HandleTable, ObjectOutlivesRemovalWhileHeld) {
    HandleTable<int> table;
    const int32_t h = table.Add(std::make_shared<int>(7));
    std::shared_ptr<int> held = table.Get(h);
    table.Remove(h);
    EXPECT_EQ(*held, 7);
}

} // namespace
