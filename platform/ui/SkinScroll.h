#pragma once
/**
 * The skinned scroll bar kit's attach call: a skin bitmap for a window whose
 * scroll bars the layer draws (16 x 16 cells: row 0 the vertical bar's up
 * arrow, down arrow, track and thumb, row 1 the horizontal one's); the window
 * keeps receiving ordinary WM_HSCROLL / WM_VSCROLL. Qt's own scroll bars
 * (edits, trees) take the skin's track and thumb colours. GUI thread.
 */
#include "CWnd.h"

BOOL SkinWndScroll(CWnd* wnd, const CBitmap* skin);
BOOL UnskinWndScroll(CWnd* wnd);
