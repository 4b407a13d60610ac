#pragma once
/** What the two channel pickers (CSeparationCombo, CChannelCheck) share: their
 *  refusal texts and their grid drawing. GUI thread. */
#include "platform/ui/CDC.h"

class CWnd;

namespace picker {

/** The system's own texts (not in the language table). */
inline constexpr const char* kTooNarrowText = "区域宽度太小了,列数设置过大";
inline constexpr const char* kTooLowText = "区域长度太小了,行数设置过大";

/** Fills the client area with the ground and draws the white frame and the lines between
 *  columns x rows cells with a 2-pixel pen. */
void DrawGrid(CDC& dc, CWnd* wnd, COLORREF ground, double columns, double rows);

} // namespace picker
