// The trigger list's stored choices and the editors laid over its visible
// rows: editor counts, moving choices into the editors as the list scrolls,
// kind changes and the number they reset, the disabled row, and the rows,
// columns and kinds it holds.
#include <gtest/gtest.h>

#include "orvo/controls/TriggerRows.h"

using namespace trigger;

namespace {

TEST(TriggerRows, EditorCounts) {
    struct Case {
        int perPage, rows, editors;
    } cases[] = {{12, 16, 13},  {12, 5, 5},    {12, 13, 13}, {40, 128, 30},
                 {29, 128, 30}, {28, 128, 29}, {12, 0, 0},   {0, 16, 1}};
    for (const auto& c : cases)
        EXPECT_EQ(EditorCountFor(c.perPage, c.rows), c.editors) << c.perPage << "/" << c.rows;
}

TEST(TriggerRows, ChoicesMoveIntoTheEditorsAsTheListScrolls) {
    TriggerRows rows;
    rows.Reset(16);
    for (uint32_t r = 0; r < 16; ++r) {
        ASSERT_EQ(rows.Set(r, kKindColumn, r % 4), 1);
        ASSERT_EQ(rows.Set(r, kNumberColumn, r), 1);
    }
    std::vector<int> shown(13, 0);
    const auto top0 = rows.Layout(0, shown, -1);
    ASSERT_EQ(top0.size(), 13u);
    for (size_t i = 0; i < 13; ++i)
        shown[i] = top0[i].kind;
    const auto top1 = rows.Layout(1, shown, -1);
    for (int i = 0; i < 13; ++i) {
        SCOPED_TRACE(i);
        const int r = i + 1;
        EXPECT_TRUE(top1[i].visible);
        EXPECT_EQ(top1[i].kind, r % 4);
        EXPECT_EQ(top1[i].empty, r % 4 == 0);
        if (r % 4) {
            EXPECT_EQ(top1[i].number, r);
        }
        EXPECT_TRUE(top1[i].refill); // every editor now shows another kind
    }
    // The last rows: editors past row 15 are hidden; a top past the rows changes nothing.
    const auto top10 = rows.Layout(10, shown, -1);
    EXPECT_TRUE(top10[5].visible);
    EXPECT_FALSE(top10[6].visible);
    EXPECT_TRUE(rows.Layout(16, shown, -1).empty());
}

TEST(TriggerRows, KindPicksAndTheDisabledRow) {
    TriggerRows rows;
    rows.Reset(16);
    rows.Set(3, kKindColumn, 2);
    rows.Set(3, kNumberColumn, 5);
    EXPECT_FALSE(rows.PickKind(3, 2)); // the same kind keeps the number
    EXPECT_EQ(rows.Get(3, kNumberColumn), 5);
    EXPECT_TRUE(rows.PickKind(3, 0)); // kind 0 empties it
    EXPECT_EQ(rows.Get(3, kNumberColumn), 0);
    rows.Set(3, kNumberColumn, 4);
    EXPECT_TRUE(rows.PickKind(3, 1));
    EXPECT_EQ(rows.Get(3, kNumberColumn), 0);
    EXPECT_FALSE(rows.PickKind(3, 4)); // no fourth kind
    EXPECT_EQ(rows.Get(3, kKindColumn), 1);

    std::vector<int> shown(13, 1);
    const auto views = rows.Layout(0, shown, 3);
    EXPECT_FALSE(views[3].enabled);
    EXPECT_TRUE(views[2].enabled);
    EXPECT_FALSE(views[3].refill);                  // its kind editor already shows kind 1
    const auto scrolled = rows.Layout(4, shown, 3); // row 3 out of view: all enabled
    for (const auto& v : scrolled)
        EXPECT_TRUE(v.enabled);
}

TEST(TriggerRows, RowsColumnsAndKindsItHolds) {
    TriggerRows rows;
    rows.Reset(500);
    EXPECT_EQ(rows.RowCount(), kMaxRows);
    EXPECT_EQ(rows.Get(5, 4), -1);
    EXPECT_EQ(rows.Set(5, 4, 1), 0);
    EXPECT_EQ(rows.Set(5, 1, 1), 0);
    EXPECT_EQ(rows.Get(127, kKindColumn), 0);
    EXPECT_EQ(rows.Get(128, kKindColumn), -1);
    EXPECT_EQ(rows.Set(128, kKindColumn, 1), 0);
    EXPECT_EQ(rows.Set(5, kKindColumn, 4), 0);
    EXPECT_EQ(rows.Get(5, kKindColumn), 0);
    rows.Reset(-3);
    EXPECT_EQ(rows.RowCount(), 0);
    EXPECT_EQ(rows.Get(0, kKindColumn), -1);
}

} // namespace
