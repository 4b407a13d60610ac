#pragma once
/**
 * Static text (and bitmap) drawn by the layer: colours come from the parent's
 * WM_CTLCOLOR (CTLCOLOR_STATIC); SS_LEFT/SS_CENTER/SS_RIGHT wrap words inside
 * the rectangle and clip what does not fit; SS_CENTERIMAGE centres one line
 * vertically. With SS_NOTIFY a click sends STN_CLICKED. GUI thread only.
 */
#include "CWnd.h"

class CStatic : public CWnd {
public:
    BOOL Create(const char* text, DWORD style, const CRect& rect, CWnd* parent, UINT id = 0xFFFF) {
        return CreateEx(0, "Static", text, style, rect, parent, id);
    }
    /** Shows a bitmap (SS_BITMAP); the static keeps its own copy. */
    void SetBitmap(const CBitmap* bitmap);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    virtual void DrawStatic(CDC& dc);
    QImage m_bitmap;
};
