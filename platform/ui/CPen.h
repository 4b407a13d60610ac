#pragma once
/** A pen: style (PS_SOLID, PS_DASH, PS_DOT, PS_NULL), width in pixels and colour. */
#include "CGdiObject.h"

class CPen : public CGdiObject {
public:
    CPen() = default;
    CPen(int style, int width, COLORREF color) { CreatePen(style, width, color); }
    BOOL CreatePen(int style, int width, COLORREF color) {
        m_style = style, m_width = width, m_color = color, m_valid = true;
        return TRUE;
    }
    void DeleteObject() { m_valid = false; }
    int m_style = PS_SOLID, m_width = 1;
    COLORREF m_color = 0;
    bool m_valid = false;
};
