/*
 * Keeps a position within a range and paints it as a bar with text on top. The setters change
 * fields and invalidate; the drawing waits for WM_PAINT, where DrawSelf fills the bar and takes
 * its text from ShownText. The range may run downwards, so clamping orders the two limits first.
 */
#include "CTextProgressCtrl.h"

void CTextProgressCtrl::SetRange(int lower, int upper) {
    m_lower = lower, m_upper = upper;
    m_pos = std::clamp(m_pos, std::min(lower, upper), std::max(lower, upper));
    Invalidate();
}

int CTextProgressCtrl::SetPos(int pos) {
    const int old = m_pos;
    m_pos = std::clamp(pos, std::min(m_lower, m_upper), std::max(m_lower, m_upper));
    if (m_pos != old)
        Invalidate();
    return old;
}

int CTextProgressCtrl::StepIt() {
    const int old = m_pos;
    int next = m_pos + m_step;
    // Reaching the upper limit exactly does not wrap. With range 0 to 100 and step 10, position 95
    // gives 105 and wraps to 5.
    if (next > m_upper)
        next = m_lower + (next - m_upper); // wraps as the system's bar does
    SetPos(next);
    return old;
}

void CTextProgressCtrl::SetShowText(BOOL show) {
    m_showText = show != FALSE;
    Invalidate();
}

CString CTextProgressCtrl::ShownText() const {
    if (!m_showText)
        return {};
    if (!m_text.empty())
        return m_text;
    const int span = m_upper - m_lower;
    // The 64-bit product avoids overflow on wide ranges. For range 100 to 0 at position 75 it is
    // -2500 / -100 = 25.
    const int percent =
        span == 0 ? 0 : static_cast<int>((static_cast<int64_t>(m_pos) - m_lower) * 100 / span);
    CString s;
    s.Format("%d%%", percent);
    return s;
}

LRESULT CTextProgressCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        // Claims the erase as done, since DrawSelf fills the whole client area itself.
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(this);
        DrawSelf(dc);
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CTextProgressCtrl::DrawSelf(CDC& dc) {
    CRect c;
    GetClientRect(&c);
    dc.FillSolidRect(c, m_back);
    CRect inner = c;
    inner.DeflateRect(1, 1);
    const int span = m_upper - m_lower;
    const int filled =
        span == 0
            ? 0
            : static_cast<int>((static_cast<int64_t>(m_pos) - m_lower) * inner.Width() / span);
    CRect bar(inner.left, inner.top, inner.left + std::clamp(filled, 0, inner.Width()),
              inner.bottom);
    dc.FillSolidRect(bar, m_bar);
    dc.Draw3dRect(c, RGB(160, 160, 160), RGB(160, 160, 160));
    const CString text = ShownText();
    if (text.empty())
        return;
    dc.SetBkMode(TRANSPARENT);
    // Over the bar in one colour, over the rest in the other.
    CRgn over, rest;
    over.CreateRectRgnIndirect(bar);
    rest.CreateRectRgn(bar.right, inner.top, inner.right, inner.bottom);
    // The text is drawn twice at the same place; the clip regions meet at bar.right, so a letter
    // there changes colour part way.
    dc.SelectClipRgn(&over);
    dc.SetTextColor(m_textBack);
    dc.DrawText(text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectClipRgn(&rest);
    dc.SetTextColor(m_textFore);
    dc.DrawText(text, &inner, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    dc.SelectClipRgn(nullptr);
}
