#pragma once
/**
 * The log search view's time range and its two picker pairs (a date picker
 * and a time picker for each end). Each picker holds a full date and time;
 * a date picker's change is its date with the stored time of that end, a
 * time picker's change the stored date with its time, so a time picker whose
 * own date part is some other day (today, the day it was made) never moves
 * the range to that day. A change that would put the start after the end, or
 * the end before the start, is refused: the picker springs back.
 * Pure code; any thread.
 */
#include <cstdint>
#include <string>

#include "platform/ui/CDateTimeCtrl.h"

struct LogTimeRange {
    SYSTEMTIME start;
    SYSTEMTIME end;
};

enum class RangeEnd { Start, End };
enum class PickerPart { Date, Time };

/** The date of datePart with the time of timePart (day of week and milliseconds 0). */
SYSTEMTIME CombineDateAndTime(const SYSTEMTIME& datePart, const SYSTEMTIME& timePart);
/** -1, 0, 1 as a is before, equal to or after b (to the second). */
int CompareTimes(const SYSTEMTIME& a, const SYSTEMTIME& b);
/**
 * A picker of one end changed to picked: true when the end took the new value
 * (both pickers of that end then show it), false when it was refused.
 */
bool ApplyPickerChange(LogTimeRange* range, RangeEnd which, PickerPart part,
                       const SYSTEMTIME& picked);
/** "%Y/%m/%d %H:%M:%S", the form of Log_Time. */
std::string FormatLogSearchTime(const SYSTEMTIME& t);
/** Local calendar fields of UTC milliseconds. */
SYSTEMTIME LocalSystemTime(int64_t utcMillis);
/** The default range: from local midnight of now up to now. */
LogTimeRange DefaultLogTimeRange(int64_t utcMillisNow);
