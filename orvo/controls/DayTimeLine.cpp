/*
 * Converts times to x positions on the day scale and back, for drawing recordings and for reading
 * the pointer.
 */
#include "DayTimeLine.h"

#include <ctime>

#include "platform/os/OsHelpers.h"

namespace timeline {

namespace {
bool MinuteOfDay(uint32_t seconds, int* minute) {
    struct tm fields = {};
    if (!SecondsToCalendar(seconds, &fields))
        return false;
    *minute = fields.tm_hour * 60 + fields.tm_min;
    return true;
}
} // namespace

bool SpanOfRecording(uint32_t start, uint32_t end, bool firstOfRow, Span* out) {
    int m1 = 0, m2 = 0;
    if (!MinuteOfDay(start, &m1) || !MinuteOfDay(end, &m2))
        return false;
    Span s{MinuteX(m1), MinuteX(m2)};
    // 23:00 to 01:00 gives x 760 and 100: the first span of a row becomes 70 to 100, a later one
    // 760 to 790.
    if (m1 > m2) {
        if (firstOfRow)
            s.x1 = kLabelWidth;
        else
            s.x2 = kDayEndX;
    }
    *out = s;
    return true;
}

void TimeAtX(int x, int* hour, int* minute) {
    const int p = x - kLabelWidth;
    int h = p / 30, m = (p % 30) * 2;
    if (h < 0)
        h = 0;
    // The right edge, x = 790, gives hour 24 and is clamped to 23:59, whereas TipTextAtX shows
    // hour 24, minute 0 there.
    if (h > 23)
        h = 23, m = 59;
    if (m < 0)
        m = 0;
    if (m > 59)
        m = 59;
    *hour = h;
    *minute = m;
}

bool TipTextAtX(int x, CString* text) {
    const int p = x - kLabelWidth;
    if (p < 0 || p > kDayEndX - kLabelWidth)
        return false;
    text->Format("%2d : %2d\n", p / 30, (p % 30) * 2);
    return true;
}

} // namespace timeline
