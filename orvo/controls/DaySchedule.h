#pragma once
/**
 * The arithmetic of the 24-hour schedule bar (CStaticBar): a day of
 * DvrDaySchedule minute masks drawn as pixel spans, G pixels per quarter hour
 * (4 G per hour), and the spans and masks edited by a dragged range. Only the
 * minute bits 0 to 59 of an hour are read or changed. Pure functions; any
 * thread.
 */
#include <cstdint>

#include "halbrek/DvrConfig.h"
#include "platform/ui/WinTypes.h"

namespace schedule {

constexpr int kMaxSpans = 1440;
constexpr uint64_t kMinuteBits = (uint64_t{1} << 60) - 1;

/** The painted spans of the bar, unordered; count never passes kMaxSpans. */
struct SpanList {
    int32_t start[kMaxSpans + 1] = {}; ///< one slot past the last holds the drag under way
    int32_t end[kMaxSpans + 1] = {};
    uint32_t count = 0;
    /** Appends [a, b]; false (nothing stored) when the list is full. */
    bool Append(int a, int b);
    /** Removes span k: the last span moves into its slot. */
    void Remove(uint32_t k);
};

/** The x of minute m of hour h: 4 G h + G (m / 15) + G (m mod 15) / 15. */
int MinuteX(int hour, int minute, int granularity);
/** Rebuilds the spans from the day's masks. */
void SpansFromSchedule(const DvrDaySchedule& day, int granularity, SpanList* spans);
/** Snaps a pointer x against the drag start s: down to the grid left of s, up at or right. */
int SnapToGrid(int x, int s, int granularity);

/** The range [s, e) of a drag from pressX to releaseX (press and release differ). */
struct Range {
    int s = 0;
    int e = 0;
    bool operator==(const Range&) const = default;
};
/** The pressed cell is included either way; e is kept inside width and s at 0 or more. */
Range DragRange(int pressX, int releaseX, int granularity, int width);

/**
 * Adds the range to the spans: spans inside it are removed, spans overlapping
 * one of its ends are merged into it, and a span holding it whole ends the
 * merge with nothing added. Returns the range the masks must follow (the
 * merged span, or the range itself when nothing was added).
 */
Range AddRange(SpanList* spans, Range r);
/** Erases the range from the spans: spans inside it go, a span holding it is
 *  split in two, spans overlapping an end are cut back. */
void EraseRange(SpanList* spans, Range r);
/** Sets (or clears) the minute bits of [s, e) at quarter-hour steps. */
void ApplyRange(DvrDaySchedule* day, Range r, int granularity, bool set);

/** The tool-tip text of a drag end at x ("%2d : %2d\n" at quarter-hour steps). */
CString TipText(int x, int granularity);

} // namespace schedule
