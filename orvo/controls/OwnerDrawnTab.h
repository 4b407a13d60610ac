#pragma once
/**
 * What the program's two owner-drawn tab controls (CMyTabCtrl, CTabSheet)
 * share: the style change that makes a tab control owner-drawn along the top,
 * and the drawing of one tab. GUI thread only.
 */
#include <optional>

#include "platform/ui/CTabCtrl.h"

/** Drops the bottom, multi-select, flat-button and scroll-opposite styles and draws the
 *  tabs through WM_DRAWITEM. */
void MakeOwnerDrawnTabs(CTabCtrl& tab);

/**
 * Fills the tab with fill and writes its caption (at most 99 characters) at 5, 5
 * from the tab's corner, on fill; text sets the text colour (nullopt keeps the DC's).
 */
void DrawOwnerTab(CTabCtrl& tab, const DRAWITEMSTRUCT& item, COLORREF fill,
                  std::optional<COLORREF> text);
