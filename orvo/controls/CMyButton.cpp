#include "CMyButton.h"

BEGIN_MESSAGE_MAP(CMyButton, CButtonST)
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

void CMyButton::OnMouseMove(UINT, CPoint point) {
    CRect c;
    GetClientRect(&c);
    CRect hot = c;
    if (!m_hoverNotify) {
        hot.left = c.right - 15;
        hot.bottom = c.top + 15;
    }
    if (hot.PtInRect(point)) {
        KitMouseMove(point);
    } else {
        if (m_bIsFlat && m_bMouseOnButton) {
            m_bMouseOnButton = FALSE;
            m_hot = false;
            Invalidate();
        }
        // The kit keeps the mouse while it tracks a hover; outside the hot corner nothing
        // is tracked any more, so let the mouse go (else it stays held after leaving).
        if (GetCapture() == this && !m_pressed)
            ReleaseCapture();
    }
    if (GetParent() && m_hoverNotify)
        GetParent()->PostMessage(WM_BUTTON_HOVER, static_cast<WPARAM>(GetDlgCtrlID()), 0);
}
