#pragma once
/**
 * The bitmap button kit: a push button drawn from two bitmaps (mouse over /
 * normal) with a transparent key colour, optional caption text over or beside
 * the image, text colours per state, transparent drawing over the parent and an
 * optional border. Every left-button press and release first posts
 * WM_BUTTON_PRESSED / WM_BUTTON_RELEASED with the control id to the parent.
 * GUI thread only.
 */
#include <optional>

#include "CButton.h"

class CButtonST : public CButton {
public:
    enum Align {
        ST_ALIGN_HORIZ = 0,
        ST_ALIGN_VERT = 1,
        ST_ALIGN_HORIZ_RIGHT = 2,
        ST_ALIGN_OVERLAP = 3
    };
    enum ColorIndex {
        BTNST_COLOR_BK_IN = 0,
        BTNST_COLOR_FG_IN,
        BTNST_COLOR_BK_OUT,
        BTNST_COLOR_FG_OUT,
        BTNST_COLOR_BK_FOCUS,
        BTNST_COLOR_FG_FOCUS,
        BTNST_MAX_COLORS
    };

    CButtonST();
    /** Bitmap resources for mouse-over (in) and normal (out, 0 = the in bitmap), with key colours.
     */
    DWORD SetBitmaps(UINT inId, COLORREF inKey, UINT outId = 0, COLORREF outKey = 0);
    DWORD SetBitmaps(const QImage& in, COLORREF inKey, const QImage& out, COLORREF outKey);
    DWORD SetAlign(int align, BOOL repaint = TRUE);
    DWORD SetColor(int index, COLORREF color, BOOL repaint = TRUE);
    DWORD DrawTransparent(BOOL repaint = FALSE);
    DWORD DrawBorder(BOOL enable = TRUE, BOOL repaint = TRUE);
    DWORD SetFlat(BOOL flat = TRUE, BOOL repaint = TRUE);
    void SetTooltipText(const CString& text);
    DWORD SetPressedStyle(int, BOOL = TRUE) { return 0; }
    BOOL GetFlat() const { return m_bIsFlat; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void DrawButton(CDC& dc) override;
    /** The kit's own hover handling of a mouse move (CMyButton limits where it applies). */
    void KitMouseMove(CPoint point);

    // The kit's state, named as the kit names it (derived buttons read and clear them).
    BOOL m_bIsFlat = TRUE;
    BOOL m_bMouseOnButton = FALSE;
    BOOL m_bDrawTransparent = FALSE;
    BOOL m_bDrawBorder = TRUE;
    int m_align = ST_ALIGN_HORIZ;
    COLORREF m_colors[BTNST_MAX_COLORS];
    QImage m_in, m_out;
    COLORREF m_inKey = 0, m_outKey = 0;
};
