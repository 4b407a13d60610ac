/*
 * Handles two views of one day: minute masks, which are the schedule, and pixel spans, which are
 * what is drawn. SpansFromSchedule derives the spans from the masks. A drag becomes a range
 * through DragRange, which AddRange or EraseRange works into the spans and ApplyRange writes to
 * the masks. They must be given the same g, the pixels per quarter hour, or the two views drift
 * apart.
 */
#include "DaySchedule.h"

#include <algorithm>

namespace schedule {

bool SpanList::Append(int a, int b) {
    if (count >= kMaxSpans)
        return false;
    start[count] = a;
    end[count] = b;
    ++count;
    return true;
}

void SpanList::Remove(uint32_t k) {
    if (k >= count)
        return;
    // Order is not kept, which is why the loops that remove spans run from the last index down:
    // the span moved into k has already been seen.
    --count;
    start[k] = start[count];
    end[k] = end[count];
}

int MinuteX(int hour, int minute, int g) {
    // With g = 5, 02:20 gives 40 + 5 + 25 / 15 = 46; minutes inside a quarter are rounded down to
    // a pixel.
    return 4 * g * hour + g * (minute / 15) + (g * (minute % 15)) / 15;
}

void SpansFromSchedule(const DvrDaySchedule& day, int g, SpanList* spans) {
    spans->count = 0;
    bool open = false;
    int openAt = 0;
    auto close = [&](int x) {
        spans->Append(openAt, x);
        open = false;
    };
    for (int h = 0; h < 24; ++h) {
        const uint64_t mask = day.hours[h] & kMinuteBits;
        if (mask == 0) {
            if (open)
                close(4 * g * h);
            continue;
        }
        if (mask == kMinuteBits) {
            if (!open)
                open = true, openAt = 4 * g * h;
            continue;
        }
        for (int m = 0; m < 60; ++m) {
            const bool set = (mask >> m) & 1;
            // The bits above m. Once a span opens with all of them set, or closes with none set,
            // the rest of the hour holds no further change and the scan can stop.
            const uint64_t higher = m < 59 ? (kMinuteBits >> (m + 1)) << (m + 1) : 0;
            if (set && !open) {
                open = true, openAt = MinuteX(h, m, g);
                if ((mask & higher) == higher)
                    break;
            } else if (!set && open) {
                close(MinuteX(h, m, g));
                if ((mask & higher) == 0)
                    break;
            }
        }
    }
    if (open)
        close(96 * g);
}

int SnapToGrid(int x, int s, int g) {
    if (x < s) {
        const int rest = (s - x) % g;
        return rest == 0 ? x : x - g + rest;
    }
    const int rest = (x - s) % g;
    return rest == 0 ? x : x + g - rest;
}

Range DragRange(int pressX, int releaseX, int g, int width) {
    int s = pressX - pressX % g;
    int e = SnapToGrid(releaseX, s, g);
    if (releaseX < s) {
        // Leftward drag: with g = 5, a press at 12 and a release at 3 give s = 10 and e = 0; s
        // moves to 15 to keep the pressed cell, and the swap yields [0, 15).
        if (pressX % g != 0)
            s += g;
        std::swap(s, e);
    }
    return Range{std::max(s, 0), std::min(e, width)};
}

namespace {
// A span that the range covers whole, its own ends included: an exact or
// end-sharing span is replaced rather than left beside the range.
bool Covers(const Range& r, int a, int b) {
    return r.s <= a && b <= r.e;
}
} // namespace

Range AddRange(SpanList* spans, Range r) {
    for (uint32_t k = spans->count; k-- > 0;) {
        const int a = spans->start[k], b = spans->end[k];
        if (Covers(r, a, b)) {
            spans->Remove(k);
        } else if (a < r.s && r.e < b) {
            return r; // already scheduled: nothing is added
        } else if (a < r.s && r.s < b) {
            spans->Remove(k);
            // Grows the range to take in the removed span: [10, 30) and [20, 40) become [10, 40).
            // The comparisons are strict, so spans that only touch stay separate.
            r.s = a;
        } else if (r.s < a && a < r.e) {
            spans->Remove(k);
            r.e = b;
        }
    }
    spans->Append(r.s, r.e);
    return r;
}

void EraseRange(SpanList* spans, Range r) {
    for (uint32_t k = spans->count; k-- > 0;) {
        const int a = spans->start[k], b = spans->end[k];
        if (Covers(r, a, b)) {
            spans->Remove(k);
        } else if (a < r.s && r.e < b) {
            spans->end[k] = r.s;
            spans->Append(r.e, b);
            return;
        } else if (a < r.s && r.s < b) {
            spans->end[k] = r.s;
        } else if (a < r.e && r.e < b) {
            spans->start[k] = r.e;
        }
    }
}

namespace {
uint64_t Bits(int from, int to) { // minute bits from .. to - 1
    if (to <= from)
        return 0;
    const uint64_t upTo = to >= 64 ? ~uint64_t{0} : (uint64_t{1} << to) - 1;
    return upTo & ~((uint64_t{1} << from) - 1) & kMinuteBits;
}
} // namespace

void ApplyRange(DvrDaySchedule* day, Range r, int g, bool set) {
    // With g = 5 an hour is 20 pixels: [10, 45) means 00:30 to 02:15, so hour 0 gets bits 30 to
    // 59, hour 1 all of them and hour 2 bits 0 to 14.
    const int H = 4 * g;
    const int hs = r.s / H, ms = ((r.s - hs * H) / g) * 15;
    const int he = r.e / H, me = ((r.e - he * H) / g) * 15;
    auto apply = [&](int hour, uint64_t bits) {
        // A range that ends at 24:00 gives hour 24, which is skipped here.
        if (hour < 0 || hour >= 24)
            return;
        if (set)
            day->hours[hour] |= bits;
        else
            day->hours[hour] &= ~bits;
    };
    if (hs == he) {
        apply(hs, Bits(ms, me));
        return;
    }
    apply(hs, Bits(ms, 60));
    for (int h = hs + 1; h < he; ++h)
        apply(h, kMinuteBits);
    apply(he, Bits(0, me));
}

CString TipText(int x, int g) {
    CString t;
    t.Format("%2d : %2d\n", x / (4 * g), ((x % (4 * g)) / g) * 15);
    return t;
}

} // namespace schedule
