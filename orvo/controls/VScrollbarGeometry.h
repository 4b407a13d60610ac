#pragma once
/**
 * The arithmetic of the painted vertical scroll bar (CVScrollbar): two 16-pixel
 * arrows and a 34-pixel thumb whose top runs from 16 to height - 50 over a
 * track of height - 66 pixels. Pure functions; any thread.
 */

namespace vscroll {

constexpr int kWidth = 16;       ///< bar width and arrow height
constexpr int kThumbHeight = 34; ///< thumb height
constexpr int kGrabOffset = 17;  ///< pointer y - thumb top while dragging

/** Track length: height - 66 (zero or less on a bar under 67 pixels). */
int TrackLength(int height);
/** Keeps a thumb top between 16 and height - 50 (16 wins on a bar too short for both). */
int ClampThumbTop(int top, int height);
/** Thumb top for the owner's position and limit; 16 without dividing when the limit or the
 *  track is 0 or less. */
int ThumbTopFor(int pos, int limit, int height);
/** Thumb top while dragging with the pointer at y. */
int DragThumbTop(int pointerY, int height);
/** The owner's position for a thumb top; 0 when the limit or the track is 0 or less. */
int PositionForThumb(int thumbTop, int limit, int height);

} // namespace vscroll
