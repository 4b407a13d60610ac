/*
 * Turns a static text into a hover link: mouse moves switch m_hover, the font and the mouse
 * capture together, and the forced redraw then fetches the matching text colour through the
 * reflected colour handler.
 */
#include "CMenuStatic.h"

BEGIN_MESSAGE_MAP(CMenuStatic, CStatic)
ON_WM_MOUSEMOVE()
ON_WM_CTLCOLOR_REFLECT()
ON_WM_SETCURSOR()
END_MESSAGE_MAP()

CMenuStatic::CMenuStatic() : m_hoverColor(GetSysColor(COLOR_HIGHLIGHT)) {
    m_brush.CreateSolidBrush(RGB(0x64, 0x64, 0x64));
}

void CMenuStatic::PreSubclassWindow() {
    // Without SS_NOTIFY a static control does not report clicks to its parent.
    ModifyStyle(0, SS_NOTIFY);
    LOGFONT lf;
    if (CFont* f = GetFont(); !f || !f->GetLogFont(&lf)) {
        lf.lfHeight = -11;
        lf.lfFaceName = "MS Shell Dlg";
    }
    lf.lfUnderline = 1;
    m_underlineFont.CreateFontIndirect(&lf);
    lf.lfUnderline = 0;
    m_plainFont.CreateFontIndirect(&lf);
    CStatic::PreSubclassWindow();
}

void CMenuStatic::OnMouseMove(UINT, CPoint point) {
    Default();
    const UINT redraw = RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW;
    if (!m_hover) {
        m_hover = true;
        // The capture keeps moves coming after the pointer has left the control; without it the
        // branch below would not see an outside point and the hover would not end.
        SetCapture();
        SetFont(&m_underlineFont, FALSE);
        RedrawWindow(nullptr, nullptr, redraw);
    } else {
        CRect c;
        GetClientRect(&c);
        if (!c.PtInRect(point)) {
            m_hover = false;
            SetFont(&m_plainFont, FALSE);
            ReleaseCapture();
            RedrawWindow(nullptr, nullptr, redraw);
        }
    }
}

CBrush* CMenuStatic::CtlColor(CDC* dc, UINT) {
    dc->SetTextColor(m_hover ? m_hoverColor : m_normalColor);
    dc->SetBkMode(TRANSPARENT);
    return &m_brush;
}

BOOL CMenuStatic::OnSetCursor(CWnd*, UINT, UINT) {
    if (!m_cursor)
        return FALSE;
    SetCursor(m_cursor);
    return TRUE;
}
