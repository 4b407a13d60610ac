/*
 * Converts between a scroll position and the thumb's pixel top in both directions; ThumbTopFor and
 * DragThumbTop both pass their result through ClampThumbTop.
 */
#include "VScrollbarGeometry.h"

namespace vscroll {

int TrackLength(int height) {
    return height - 2 * kWidth - kThumbHeight;
}

int ClampThumbTop(int top, int height) {
    if (top + kThumbHeight > height - kWidth)
        top = height - kWidth - kThumbHeight;
    if (top < kWidth)
        top = kWidth;
    return top;
}

int ThumbTopFor(int pos, int limit, int height) {
    const int track = TrackLength(height);
    if (limit <= 0 || track <= 0)
        return kWidth;
    const double scale = static_cast<double>(track) / limit;
    return ClampThumbTop(static_cast<int>(scale * pos) + kWidth, height);
}

int DragThumbTop(int pointerY, int height) {
    return ClampThumbTop(pointerY - kGrabOffset, height);
}

int PositionForThumb(int thumbTop, int limit, int height) {
    const int track = TrackLength(height);
    if (limit <= 0 || track <= 0)
        return 0;
    // The round trip can lose positions when limit exceeds the track. At height 166 the track is
    // 100; with limit 200, position 11 gives top 21, which maps back to 10.
    return static_cast<int>(static_cast<double>(thumbTop - kWidth) / track * limit);
}

} // namespace vscroll
