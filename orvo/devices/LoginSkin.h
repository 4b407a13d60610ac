#pragma once
/**
 * The looks the login window and the lock screen share: the title band
 * (bitmap 704 repeated from the right edge to the left across the top), the
 * background picture (703) and the 2-pixel frame in grey 114/116/118 down the
 * left and right edges below the band and along the bottom. GUI thread.
 */
#include "platform/ui/CDC.h"

/** Height of the title band in pixels. */
constexpr int kLoginTitleBand = 26;

/** Draws a bitmap resource at its own size at x, y (nothing when it is missing). */
void DrawResourceBitmap(CDC& dc, UINT bitmapId, int x, int y);
/** The title band across the top of a window width pixels wide. */
void PaintLoginTitleBand(CDC& dc, int width);
/** The frame of a width x height window. */
void PaintLoginFrame(CDC& dc, int width, int height);
