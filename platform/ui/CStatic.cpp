/*
 * Paints a static's background and then its text or bitmap in one pass, which is why erasing does
 * nothing, and reports clicks to the parent under SS_NOTIFY.
 */
#include "CStatic.h"

void CStatic::SetBitmap(const CBitmap* bitmap) {
    m_bitmap = bitmap && !bitmap->IsNull() ? *bitmap->Image() : QImage();
    Invalidate();
}

LRESULT CStatic::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_ERASEBKGND:
        return TRUE;
    case WM_PAINT: {
        CPaintDC dc(this);
        DrawStatic(dc);
        return 0;
    }
    case WM_LBUTTONDOWN:
        if (GetStyle() & SS_NOTIFY)
            NotifyParent(STN_CLICKED);
        return CWnd::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONDBLCLK:
        if (GetStyle() & SS_NOTIFY)
            NotifyParent(STN_DBLCLK);
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CStatic::DrawStatic(CDC& dc) {
    // These defaults must come before QueryCtlColor, which hands the dc to the parent; set later,
    // they would overwrite the parent's colours.
    dc.SetBkMode(OPAQUE);
    dc.SetBkColor(GetSysColor(COLOR_BTNFACE));
    dc.SetTextColor(RGB(0, 0, 0));
    CBrush* brush = QueryCtlColor(&dc, CTLCOLOR_STATIC);
    CRect c;
    GetClientRect(&c);
    // Goes first, since a null or hollow brush fills nothing over it.
    DrawParentBackground(dc);
    if (brush && !brush->IsNull() && !brush->IsHollow())
        dc.FillRect(c, brush);
    else if (!brush)
        dc.FillSolidRect(c, GetSysColor(COLOR_BTNFACE));
    if ((GetStyle() & 0x1F) == SS_BITMAP) {
        dc.DrawImage(0, 0, m_bitmap);
        return;
    }
    if (dc.GetBkMode() == OPAQUE && brush)
        dc.SetBkMode(TRANSPARENT); // the brush already filled the background
    UINT fmt = DT_WORDBREAK;
    const DWORD align = GetStyle() & 0x3;
    if (align == SS_CENTER)
        fmt |= DT_CENTER;
    else if (align == SS_RIGHT)
        fmt |= DT_RIGHT;
    // DrawText centres vertically only with DT_SINGLELINE, so word wrapping is dropped.
    if (GetStyle() & SS_CENTERIMAGE)
        fmt = (fmt & ~DT_WORDBREAK) | DT_SINGLELINE | DT_VCENTER;
    // Comes after QueryCtlColor, so a disabled control is grey whatever text colour the parent
    // chose.
    if (!IsWindowEnabled())
        dc.SetTextColor(RGB(109, 109, 109));
    dc.DrawText(m_text, &c, fmt);
}
