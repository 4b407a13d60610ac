/*
 * Hands the tab control to the shared owner-draw helpers and erases its ground in the same
 * m_stripColour that DrawItem passes for the tabs.
 */
#include "CMyTabCtrl.h"

#include "OwnerDrawnTab.h"

BEGIN_MESSAGE_MAP(CMyTabCtrl, CTabCtrl)
ON_WM_ERASEBKGND()
END_MESSAGE_MAP()

void CMyTabCtrl::PreSubclassWindow() {
    MakeOwnerDrawnTabs(*this);
    CTabCtrl::PreSubclassWindow();
}

void CMyTabCtrl::DrawItem(LPDRAWITEMSTRUCT item) {
    if (item)
        DrawOwnerTab(*this, *item, m_stripColour, kTextColour);
}

BOOL CMyTabCtrl::OnEraseBkgnd(CDC* dc) {
    CRect c;
    GetClientRect(&c);
    dc->FillSolidRect(c, m_stripColour);
    return TRUE;
}
