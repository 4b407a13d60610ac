/*
 * Draws two arrow halves and moves a position by one per click. Each change of m_pos goes through
 * SetPos32, which clamps it and rewrites the buddy's text; only a click then also tells the
 * parent, after the buddy is up to date.
 */
#include "CSpinButtonCtrl.h"

void CSpinButtonCtrl::SetRange32(int lower, int upper) {
    m_lower = lower, m_upper = upper;
    // Setting the same position again pulls it into the new range.
    SetPos32(m_pos);
}
int CSpinButtonCtrl::SetPos32(int pos) {
    // The range may run backwards, so its ends are ordered for std::clamp.
    const int lo = std::min(m_lower, m_upper), hi = std::max(m_lower, m_upper);
    const int old = m_pos;
    m_pos = std::clamp(pos, lo, hi);
    if (m_buddy) {
        CString s;
        s.Format("%d", m_pos);
        m_buddy->SetWindowText(s);
    }
    return old;
}
int CSpinButtonCtrl::GetPos32(BOOL* error) const {
    if (error)
        *error = FALSE;
    return m_pos;
}
// The new buddy's text stays as it is until the next SetPos32.
CWnd* CSpinButtonCtrl::SetBuddy(CWnd* buddy) {
    return std::exchange(m_buddy, buddy);
}
LRESULT CSpinButtonCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(this);
        DrawSelf(dc);
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK: {
        CRect c;
        GetClientRect(&c);
        const bool up = CPoint(lParam).y < c.Height() / 2;
        // The upper half moves toward m_upper: with lower 100 and upper 0 delta is -1, so 50
        // becomes 49.
        const int delta = (m_upper >= m_lower ? 1 : -1) * (up ? 1 : -1);
        m_pressedHalf = up ? 1 : -1;
        Invalidate();
        SetPos32(m_pos + delta);
        if (m_parent)
            m_parent->SendMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBPOSITION, m_pos),
                                  reinterpret_cast<LPARAM>(m_hWnd));
        return 0;
    }
    case WM_LBUTTONUP:
        if (m_pressedHalf) {
            m_pressedHalf = 0;
            Invalidate();
        }
        return 0;
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
void CSpinButtonCtrl::DrawSelf(CDC& dc) {
    CRect c;
    GetClientRect(&c);
    CRect top(c.left, c.top, c.right, c.top + c.Height() / 2);
    // Starts where the upper half ends, so an odd height gives the lower half the extra pixel (21
    // splits into 10 and 11), matching the click test.
    CRect bottom(c.left, top.bottom, c.right, c.bottom);
    const UINT off = IsWindowEnabled() ? 0 : DFCS_INACTIVE;
    dc.DrawFrameControl(&top, DFC_SCROLL,
                        DFCS_SCROLLUP | off | (m_pressedHalf == 1 ? DFCS_PUSHED : 0));
    dc.DrawFrameControl(&bottom, DFC_SCROLL,
                        DFCS_SCROLLDOWN | off | (m_pressedHalf == -1 ? DFCS_PUSHED : 0));
}
