// The log search view's picker pairs and its default range.
#include "common/ScopedTimeZone.h"
#include "orvo/playback/LogSearchRange.h"

#include <gtest/gtest.h>

namespace {

SYSTEMTIME At(int y, int mo, int d, int h, int mi, int s) {
    SYSTEMTIME t;
    t.wYear = WORD(y), t.wMonth = WORD(mo), t.wDay = WORD(d);
    t.wHour = WORD(h), t.wMinute = WORD(mi), t.wSecond = WORD(s);
    return t;
}

TEST(LogSearchRange, PickersCombineWithTheStoredEndAndSpringBack) {
    LogTimeRange r{At(2026, 12, 17, 0, 0, 0), At(2026, 12, 17, 12, 0, 0)};
    // The end's time picker carries another day: only its time counts.
    EXPECT_TRUE(ApplyPickerChange(&r, RangeEnd::End, PickerPart::Time, At(2000, 1, 1, 9, 30, 5)));
    EXPECT_EQ(FormatLogSearchTime(r.end), "2026/12/17 09:30:05");
    // The start's date picker: its date with the start's time.
    EXPECT_TRUE(
        ApplyPickerChange(&r, RangeEnd::Start, PickerPart::Date, At(2026, 12, 16, 23, 59, 0)));
    EXPECT_EQ(FormatLogSearchTime(r.start), "2026/12/16 00:00:00");
    // After the end: refused, the start stays.
    EXPECT_FALSE(
        ApplyPickerChange(&r, RangeEnd::Start, PickerPart::Date, At(2026, 12, 18, 0, 0, 0)));
    EXPECT_EQ(FormatLogSearchTime(r.start), "2026/12/16 00:00:00");
    // Before the start: refused, the end stays.
    EXPECT_FALSE(ApplyPickerChange(&r, RangeEnd::End, PickerPart::Date, At(2026, 12, 15, 0, 0, 0)));
    EXPECT_EQ(FormatLogSearchTime(r.end), "2026/12/17 09:30:05");
    // Equal ends are a range of one second.
    EXPECT_TRUE(
        ApplyPickerChange(&r, RangeEnd::Start, PickerPart::Date, At(2026, 12, 17, 1, 1, 1)));
    EXPECT_TRUE(ApplyPickerChange(&r, RangeEnd::Start, PickerPart::Time, At(1999, 1, 1, 9, 30, 5)));
    EXPECT_EQ(CompareTimes(r.start, r.end), 0);
}

TEST(LogSearchRange, DefaultIsTodayFromMidnight) {
    const testing_support::ScopedTimeZone utc("UTC");
    const LogTimeRange r = DefaultLogTimeRange(int64_t(1797508800) * 1000); // 2026-12-17 12:00 UTC
    EXPECT_EQ(FormatLogSearchTime(r.start), "2026/12/17 00:00:00");
    EXPECT_EQ(FormatLogSearchTime(r.end), "2026/12/17 12:00:00");
}

} // namespace
