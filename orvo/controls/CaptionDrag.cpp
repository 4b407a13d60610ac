/*
 * Moves the window by the pointer's offset from the grabbed client point, which the pointer meets
 * again after each move because the window follows it.
 */
#include "CaptionDrag.h"

void CaptionDrag::Press(CPoint point) {
    if (point.y < m_band) {
        m_dragging = true;
        m_grab = point;
    }
}

void CaptionDrag::Move(CWnd& window, CPoint point) const {
    // Leaving the band pauses the drag without ending it.
    if (!m_dragging || point.y >= m_band)
        return;
    CRect r;
    window.GetWindowRect(&r);
    window.SetWindowPos(nullptr, r.left + point.x - m_grab.x, r.top + point.y - m_grab.y, 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER);
}
