/*
 * Builds and guards the start and end of a log search. The default range comes from the clock, and
 * each picker change is first merged into a candidate, which replaces the stored end only if the
 * range stays in order.
 */
#include "LogSearchRange.h"

#include <cstdio>
#include <ctime>
#include <tuple>

SYSTEMTIME CombineDateAndTime(const SYSTEMTIME& datePart, const SYSTEMTIME& timePart) {
    SYSTEMTIME t;
    t.wYear = datePart.wYear;
    t.wMonth = datePart.wMonth;
    t.wDay = datePart.wDay;
    t.wDayOfWeek = datePart.wDayOfWeek;
    t.wHour = timePart.wHour;
    t.wMinute = timePart.wMinute;
    t.wSecond = timePart.wSecond;
    t.wMilliseconds = 0;
    return t;
}

// Fields are compared from year down to second; day of week and milliseconds play no part.
int CompareTimes(const SYSTEMTIME& a, const SYSTEMTIME& b) {
    const auto key = [](const SYSTEMTIME& t) {
        return std::make_tuple(t.wYear, t.wMonth, t.wDay, t.wHour, t.wMinute, t.wSecond);
    };
    return key(a) < key(b) ? -1 : key(b) < key(a) ? 1 : 0;
}

bool ApplyPickerChange(LogTimeRange* range, RangeEnd which, PickerPart part,
                       const SYSTEMTIME& picked) {
    SYSTEMTIME& stored = which == RangeEnd::Start ? range->start : range->end;
    const SYSTEMTIME candidate = part == PickerPart::Date ? CombineDateAndTime(picked, stored)
                                                          : CombineDateAndTime(stored, picked);
    // Equal ends are allowed. With a range from 10 May 08:00 to 12 May 07:00, picking 12 May as
    // the start date gives 12 May 08:00, which is past the end, so the stored start stays.
    const bool fits = which == RangeEnd::Start ? CompareTimes(candidate, range->end) <= 0
                                               : CompareTimes(candidate, range->start) >= 0;
    if (fits)
        stored = candidate;
    return fits;
}

std::string FormatLogSearchTime(const SYSTEMTIME& t) {
    char text[64];
    std::snprintf(text, sizeof text, "%04u/%02u/%02u %02u:%02u:%02u", unsigned(t.wYear),
                  unsigned(t.wMonth), unsigned(t.wDay), unsigned(t.wHour), unsigned(t.wMinute),
                  unsigned(t.wSecond));
    return text;
}

SYSTEMTIME LocalSystemTime(int64_t utcMillis) {
    const std::time_t seconds = static_cast<std::time_t>(utcMillis / 1000);
    std::tm tm{};
    localtime_r(&seconds, &tm);
    SYSTEMTIME t;
    // struct tm counts years from 1900 and months from 0, unlike SYSTEMTIME.
    t.wYear = static_cast<WORD>(tm.tm_year + 1900);
    t.wMonth = static_cast<WORD>(tm.tm_mon + 1);
    t.wDay = static_cast<WORD>(tm.tm_mday);
    t.wDayOfWeek = static_cast<WORD>(tm.tm_wday);
    t.wHour = static_cast<WORD>(tm.tm_hour);
    t.wMinute = static_cast<WORD>(tm.tm_min);
    t.wSecond = static_cast<WORD>(tm.tm_sec);
    return t;
}

LogTimeRange DefaultLogTimeRange(int64_t utcMillisNow) {
    LogTimeRange range;
    range.end = LocalSystemTime(utcMillisNow);
    // The start is copied from the end, so both share one local day; exactly at midnight they are
    // equal, which is still a valid range.
    range.start = range.end;
    range.start.wHour = range.start.wMinute = range.start.wSecond = 0;
    return range;
}
