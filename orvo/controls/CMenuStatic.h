#pragma once
/**
 * A static text that behaves like a link: white on 0x646464, underlined in the
 * highlight colour while the mouse is over it (the mouse is captured then),
 * hand cursor; a click reaches the parent as STN_CLICKED.
 */
#include "platform/ui/CStatic.h"

class CMenuStatic : public CStatic {
public:
    CMenuStatic();
    void PreSubclassWindow() override;
    bool IsHovered() const { return m_hover; }
    COLORREF CurrentTextColor() const { return m_hover ? m_hoverColor : m_normalColor; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnMouseMove(UINT flags, CPoint point);
    CBrush* CtlColor(CDC* dc, UINT kind);
    BOOL OnSetCursor(CWnd* wnd, UINT hit, UINT message);

    bool m_hover = false;
    COLORREF m_hoverColor;
    COLORREF m_normalColor = RGB(255, 255, 255);
    int m_cursor = IDC_HAND;
    CFont m_underlineFont;
    CFont m_plainFont;
    CBrush m_brush;
};
