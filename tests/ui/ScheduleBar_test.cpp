// The 24-hour schedule bar: spans of a day's minute masks, quarter-hour
// snapping, the range of a drag either way, merging and splitting of spans,
// the masks an edit sets or clears (bits 60 to 63 kept), and the bar under the
// mouse: drags that add, erase, end on leave or on a move with the button up,
// and a failing hover tracking shown once.
#include <gtest/gtest.h>

#include <QCursor>

#include <algorithm>

#include "ViewControlsSupport.h"
#include "orvo/controls/CStaticBar.h"
#include "orvo/controls/DaySchedule.h"
#include "platform/ui/ModalHook.h"

using namespace platform::ui;
using namespace view_controls_test;
using schedule::Range;

namespace {

// The 60 minutes of an hour, bits 0 to 59. The four bits above them carry no minutes, and edits
// must leave them as they were; kHigh sets them to prove it.
constexpr uint64_t kFull = schedule::kMinuteBits;
constexpr uint64_t kHigh = uint64_t{0xF} << 60;

// The end is exclusive: Minutes(0, 15) sets bits 0 to 14, and equal ends give 0. The end must not
// exceed 64, since a wider shift is undefined.
uint64_t Minutes(int from, int to) { // bits from .. to - 1
    uint64_t m = 0;
    for (int i = from; i < to; ++i)
        m |= uint64_t{1} << i;
    return m;
}

// Spans may stand in the list in any order after merging and splitting, so they are sorted before
// a comparison.
std::vector<std::pair<int, int>> Sorted(const schedule::SpanList& list) {
    std::vector<std::pair<int, int>> v;
    for (uint32_t k = 0; k < list.count; ++k)
        v.emplace_back(list.start[k], list.end[k]);
    std::sort(v.begin(), v.end());
    return v;
}

using Spans = std::vector<std::pair<int, int>>;

// Positions are in pixels at 4 for a quarter hour, so an hour is 16 and the day 384. Hour 5 with
// half of hour 6 runs from 5 * 16 = 80 to 6 * 16 + 8 = 104. Minute 7 of hour 1 covers 17.87 to
// 18.13; both ends round down, giving 17 to 18.
TEST(DaySchedule, SpansOfTheMasks) {
    struct Case {
        const char* name;
        std::vector<std::pair<int, uint64_t>> hours;
        Spans spans;
    } cases[] = {
        {"empty", {}, {}},
        {"hour 5 and half of 6", {{5, kFull}, {6, Minutes(0, 30)}}, {{80, 104}}},
        {"whole day",
         {{0, kFull},  {1, kFull},  {2, kFull},  {3, kFull},  {4, kFull},  {5, kFull},
          {6, kFull},  {7, kFull},  {8, kFull},  {9, kFull},  {10, kFull}, {11, kFull},
          {12, kFull}, {13, kFull}, {14, kFull}, {15, kFull}, {16, kFull}, {17, kFull},
          {18, kFull}, {19, kFull}, {20, kFull}, {21, kFull}, {22, kFull}, {23, kFull}},
         {{0, 384}}},
        {"last quarter", {{23, Minutes(45, 60)}}, {{380, 384}}},
        {"a minute inside a quarter", {{1, Minutes(7, 8)}}, {{17, 18}}},
        {"two spans in an hour", {{2, Minutes(0, 15) | Minutes(30, 45)}}, {{32, 36}, {40, 44}}},
        {"bits 60 to 63 alone", {{2, kHigh}}, {}},
        {"bits 60 to 63 on a full hour", {{3, kFull | kHigh}}, {{48, 64}}},
        {"span from 23:30 to the end", {{23, Minutes(30, 60) | kHigh}}, {{376, 384}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        DvrDaySchedule day;
        // Hours that a case does not name keep their empty mask.
        for (auto [h, m] : c.hours)
            day.hours[h] = m;
        schedule::SpanList list;
        schedule::SpansFromSchedule(day, 4, &list);
        EXPECT_EQ(Sorted(list), c.spans);
    }
}

// The lower end goes down and the upper end up to a quarter: 18 and 50 become 16 and 52, whichever
// was pressed first. Ends already on a quarter stay, and ends outside the bar are cut to 0 or 384.
TEST(DaySchedule, DragRangesSnapToQuarters) {
    struct Case {
        int press, release;
        Range range;
    } cases[] = {
        {18, 50, {16, 52}}, {50, 18, {16, 52}}, {16, 32, {16, 32}},     {32, 16, {16, 32}},
        {17, 18, {16, 20}}, {18, 17, {16, 20}}, {380, 500, {380, 384}}, {5, -10, {0, 8}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.press << " -> " << c.release);
        EXPECT_EQ(schedule::DragRange(c.press, c.release, 4, 384), c.range);
    }
    // 52 / 16 is 3 hours with 4 pixels left, which is one quarter, so 3:15. The right edge reads
    // 24:00, not 0:00.
    EXPECT_EQ(schedule::TipText(52, 4), " 3 : 15\n");
    EXPECT_EQ(schedule::TipText(384, 4), "24 :  0\n");
}

// The range 16 to 52 is kept in these cases while the spans around it change, which covers
// overlaps at either end, inside and outside. An erase that meets a span's edge must not leave an
// empty span behind.
TEST(DaySchedule, AddMergesAndEraseSplits) {
    struct Case {
        const char* name;
        bool erase;
        Spans before;
        Range range;
        Spans after;
    } cases[] = {
        {"add alone", false, {}, {16, 52}, {{16, 52}}},
        {"add over a span inside", false, {{20, 24}}, {16, 52}, {{16, 52}}},
        {"add inside a span", false, {{0, 100}}, {16, 52}, {{0, 100}}},
        {"add over a start", false, {{0, 20}}, {16, 52}, {{0, 52}}},
        {"add over an end", false, {{40, 60}}, {16, 52}, {{16, 60}}},
        {"add joining two",
         false,
         {{0, 20}, {40, 60}, {200, 210}},
         {16, 52},
         {{0, 60}, {200, 210}}},
        {"add the same again", false, {{16, 52}}, {16, 52}, {{16, 52}}},
        {"erase splits", true, {{0, 100}}, {16, 52}, {{0, 16}, {52, 100}}},
        {"erase a span inside", true, {{20, 24}, {60, 64}}, {16, 52}, {{60, 64}}},
        {"erase a start", true, {{40, 60}}, {16, 52}, {{52, 60}}},
        {"erase an end", true, {{0, 20}}, {16, 52}, {{0, 16}}},
        {"erase a span exactly", true, {{16, 52}}, {16, 52}, {}},
        {"erase up to a span's end", true, {{20, 52}}, {16, 52}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        schedule::SpanList list;
        for (auto [a, b] : c.before)
            list.Append(a, b);
        if (c.erase)
            schedule::EraseRange(&list, c.range);
        else
            schedule::AddRange(&list, c.range);
        EXPECT_EQ(Sorted(list), c.after);
    }
    // The masks follow the merged span, or the range itself when a span already held it
    // (never another span of the list).
    schedule::SpanList held;
    // The unrelated span is appended first, so returning simply the first entry of the list would
    // be noticed.
    held.Append(300, 310);
    held.Append(0, 100);
    EXPECT_EQ(schedule::AddRange(&held, {16, 52}), (Range{16, 52}));
    held.Append(40, 60);
    // The range touches both 0 to 100 and 40 to 60. The result reaches from the lowest start to
    // the highest end, 0 to 120.
    EXPECT_EQ(schedule::AddRange(&held, {50, 120}), (Range{0, 120}));

    schedule::SpanList full;
    // Fills the list to its limit with spans of no length, so that the next append has to be
    // refused.
    for (int i = 0; i < schedule::kMaxSpans; ++i)
        ASSERT_TRUE(full.Append(i, i));
    EXPECT_FALSE(full.Append(0, 1));
    schedule::EraseRange(&full, {-1, -1}); // nothing to split, nothing appended
    EXPECT_EQ(full.count, static_cast<uint32_t>(schedule::kMaxSpans));
}

TEST(DaySchedule, EditsSetAndClearMinutesOnly) {
    DvrDaySchedule day;
    day.hours[3] = kHigh;
    // Hours 1 and 2 fill completely, and 52 ends a quarter into hour 3. That hour starts with its
    // high bits set, which must survive next to the new minutes.
    schedule::ApplyRange(&day, {16, 52}, 4, true);
    EXPECT_EQ(day.hours[0], 0u);
    EXPECT_EQ(day.hours[1], kFull);
    EXPECT_EQ(day.hours[2], kFull);
    EXPECT_EQ(day.hours[3], Minutes(0, 15) | kHigh);
    schedule::ApplyRange(&day, {20, 24}, 4, false); // 01:15 to 01:30
    EXPECT_EQ(day.hours[1], Minutes(0, 15) | Minutes(30, 60));

    DvrDaySchedule all;
    for (auto& h : all.hours)
        h = kHigh;
    schedule::ApplyRange(&all, {0, 384}, 4, true);
    for (int h = 0; h < 24; ++h)
        EXPECT_EQ(all.hours[h], kFull | kHigh) << h;
    // 372 is 23 * 16 + 4, so 23:15. The end, 384, falls on hour 24, which has no mask and must not
    // be touched.
    schedule::ApplyRange(&all, {372, 384}, 4, false); // 23:15 to 24:00, no 25th hour
    EXPECT_EQ(all.hours[23], Minutes(0, 15) | kHigh);
}

class CFailingBar : public CStaticBar {
protected:
    // Makes the request for leave messages fail on purpose, which a real window would rarely do.
    BOOL TrackMouseLeave() override { return FALSE; }
};

// Holds a bar 385 pixels wide, enough for the 384 pixels of a day, inside a host. Positions given
// to the mouse helpers are pixels of the bar and can be read as times at 16 an hour.
class ScheduleBarTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE,
                                  CRect(20, 20, 440, 100), nullptr, 0));
        ASSERT_TRUE(
            bar.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 395, 40), &host, 20));
    }
    // The hook goes first because a test's hook may refer to that test's local variables. The bar
    // is then destroyed before its parent.
    void TearDown() override {
        SetModalHook({});
        bar.DestroyWindow();
        host.DestroyWindow();
    }
    // Reads the masks back from the bar, so the tests see the edited schedule and not just the
    // drawn spans.
    DvrDaySchedule Day() const {
        DvrDaySchedule d;
        bar.GetDaySchedule(&d);
        return d;
    }
    CWnd host;
    CStaticBar bar;
};

TEST_F(ScheduleBarTest, DragsAddTimeEitherWay) {
    for (bool leftwards : {false, true}) {
        SCOPED_TRACE(leftwards);
        // Clears what the first direction left, otherwise the second pass would succeed without
        // adding anything.
        bar.SetDaySchedule(DvrDaySchedule{});
        const int from = leftwards ? 50 : 18, to = leftwards ? 18 : 50;
        Press(bar, from, 10);
        EXPECT_TRUE(bar.IsDragging());
        Drag(bar, to, 10);
        // The tip follows the moving end after snapping: 18 goes down to 16, which is 1:00, and 50
        // goes up to 52, which is 3:15.
        EXPECT_EQ(bar.GetTipText(), leftwards ? " 1 :  0\n" : " 3 : 15\n");
        Release(bar, to, 10);
        EXPECT_FALSE(bar.IsDragging());
        const DvrDaySchedule d = Day();
        EXPECT_EQ(d.hours[0], 0u);
        EXPECT_EQ(d.hours[1], kFull);
        EXPECT_EQ(d.hours[2], kFull);
        EXPECT_EQ(d.hours[3], Minutes(0, 15));
        EXPECT_EQ(d.hours[4], 0u);
        EXPECT_EQ(Sorted(bar.GetSpans()), (Spans{{16, 52}}));
    }
}

TEST_F(ScheduleBarTest, EraseSplitsAndKeepsHighBits) {
    DvrDaySchedule d;
    for (int h = 0; h < 6; ++h)
        d.hours[h] = kFull | kHigh;
    bar.SetDaySchedule(d);
    bar.GrabImage(); // painted once, as the screen would before the operator drags
    bar.EraseMode = 1;
    // 33 snaps down to 32 and 40 is already on a quarter, so the drag erases 32 to 40, the first
    // half of hour 2.
    Press(bar, 33, 5);
    Drag(bar, 40, 5);
    const QImage preview = bar.GrabImage();
    // Grabbed while the button is still down: x 36 lies in the range being erased and x 60 in the
    // part of the span that stays.
    EXPECT_EQ(preview.pixelColor(36, 15), QColor(5, 200, 255)); // the erased part, light
    EXPECT_EQ(preview.pixelColor(60, 15), QColor(5, 100, 255));
    Release(bar, 40, 5);
    EXPECT_EQ(Sorted(bar.GetSpans()), (Spans{{0, 32}, {40, 96}}));
    // Only the minutes of the first half hour are gone; the high bits remain, and hour 1 next to
    // it is unchanged.
    EXPECT_EQ(Day().hours[2], Minutes(30, 60) | kHigh);
    EXPECT_EQ(Day().hours[1], kFull | kHigh);
    const QImage after = bar.GrabImage();
    EXPECT_EQ(after.pixelColor(36, 15), QColor(205, 205, 205));
}

TEST_F(ScheduleBarTest, DragsThatEditNothing) {
    bar.SetDaySchedule(DvrDaySchedule{});
    // Snapping alone would widen x 30 to a whole quarter, 28 to 32, so a click without movement
    // has to be caught separately.
    Press(bar, 30, 5); // press and release at one x
    Release(bar, 30, 5);
    Release(bar, 80, 5); // a release without a press
    EXPECT_EQ(bar.GetSpans().count, 0u);

    Press(bar, 18, 5); // the button comes up outside: the next move ends the drag
    Drag(bar, 50, 5);
    // Ending at this position would have extended the range to 92 and filled part of hour 5, which
    // begins at 80.
    Hover(bar, 90, 5);
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(Day().hours[3], Minutes(0, 15)); // ended at the last drag end, 52
    Hover(bar, 120, 5);
    EXPECT_EQ(Day().hours[5], 0u);

    bar.SetDaySchedule(DvrDaySchedule{});
    Press(bar, 100, 5); // the pointer leaves: the drag ends where it is
    Drag(bar, 130, 5);
    // The leave message carries no position, so the real cursor has to be placed first. 161 snaps
    // up to 164, whereas ending at the last move, 130, would have given 132.
    CPoint p(161, 5);
    bar.ClientToScreen(&p);
    QCursor::setPos(p.x, p.y);
    bar.SendMessage(WM_MOUSELEAVE);
    EXPECT_FALSE(bar.IsDragging());
    EXPECT_EQ(Sorted(bar.GetSpans()), (Spans{{100, 164}}));
}

TEST_F(ScheduleBarTest, FailingHoverTrackingIsShownOnce) {
    CFailingBar failing;
    ASSERT_TRUE(failing.Create("", WS_CHILD | WS_VISIBLE, CRect(10, 45, 395, 75), &host, 21));
    std::vector<std::string> shown;
    // Collects the message texts and answers OK, so the failure cannot stop the test with an open
    // box.
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        shown.push_back(r.text);
        return IDOK;
    });
    // Five moves, followed by a full drag, give the bar many chances to ask for tracking again,
    // yet only one message may appear.
    for (int x = 10; x < 60; x += 10)
        Hover(failing, x, 5);
    Press(failing, 18, 5);
    Drag(failing, 50, 5);
    Release(failing, 50, 5);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0], "鼠标事件捕捉失败！");
    DvrDaySchedule d;
    failing.GetDaySchedule(&d);
    EXPECT_EQ(d.hours[2], kFull); // the bar goes on working
    // Destroyed here, while the host and the variables used by the hook still exist.
    failing.DestroyWindow();
}

} // namespace
