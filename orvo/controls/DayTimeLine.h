#pragma once
/**
 * The arithmetic of the record time line (CStaticList): a day from x = 70
 * (00:00) to x = 790 (24:00), two minutes per pixel, rows 19 pixels high under
 * a 19-pixel scale row. Pure functions; any thread.
 */
#include <cstdint>

#include "platform/ui/WinTypes.h"

namespace timeline {

constexpr int kLabelWidth = 70; ///< row-label column; the x of 00:00
constexpr int kDayEndX = 790;   ///< the x of 24:00
constexpr int kRowHeight = 19;
constexpr int kLabelStep = 60; ///< pixels between two scale labels (2 hours)
constexpr int kMinutesPerPixel = 2;
constexpr int kMaxRows = 32;
constexpr int kMaxSpansPerRow = 360;

struct Span {
    int32_t x1 = 0;
    int32_t x2 = 0;
    bool operator==(const Span&) const = default;
};

/** The x of a minute of the day (0 to 1440). */
inline int MinuteX(int minuteOfDay) {
    return kLabelWidth + minuteOfDay / kMinutesPerPixel;
}

/**
 * The span of a recording from start to end (engine seconds, read on the
 * device's own clock, no zone shift). A span whose start minute is later than
 * its end minute crosses midnight: as the first span of its row it runs from
 * 00:00 to its end, else from its start to 24:00. False when a time cannot be
 * read as a date.
 */
bool SpanOfRecording(uint32_t start, uint32_t end, bool firstOfRow, Span* out);

/** The time of day at client x: 2-minute steps, clamped to 00:00 to 23:59. */
void TimeAtX(int x, int* hour, int* minute);

/** The tool-tip text at client x ("%2d : %2d\n"); false left or right of the scale. */
bool TipTextAtX(int x, CString* text);

} // namespace timeline
