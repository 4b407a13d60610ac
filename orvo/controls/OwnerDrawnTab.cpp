/*
 * Switches a tab control to owner drawing and paints a single tab from the DRAWITEMSTRUCT that
 * comes with the draw request.
 */
#include "OwnerDrawnTab.h"

#include "platform/ui/CBrush.h"

void MakeOwnerDrawnTabs(CTabCtrl& tab) {
    // 0x000F: TCS_SCROLLOPPOSITE, TCS_BOTTOM, TCS_MULTISELECT and TCS_FLATBUTTONS.
    tab.ModifyStyle(0x000F, TCS_OWNERDRAWFIXED, SWP_FRAMECHANGED);
}

void DrawOwnerTab(CTabCtrl& tab, const DRAWITEMSTRUCT& item, COLORREF fill,
                  std::optional<COLORREF> text) {
    CDC* dc = item.hDC;
    if (!dc)
        return;
    CBrush brush(fill);
    char caption[100] = {};
    TCITEM tci;
    tci.mask = TCIF_TEXT;
    tci.pszText = caption;
    // One byte is held back, so a caption that fills all 99 characters still ends in the buffer's
    // zero.
    tci.cchTextMax = sizeof caption - 1;
    tab.GetItem(static_cast<int>(item.itemID), &tci);
    dc->FillRect(item.rcItem, &brush);
    dc->SetBkColor(fill);
    if (text)
        dc->SetTextColor(*text);
    dc->TextOut(item.rcItem.left + 5, item.rcItem.top + 5, caption);
}
