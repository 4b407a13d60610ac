#pragma once
/**
 * The progress bar kit with text: drawn by the layer, a bar in the fore colour
 * over the background colour and, centred on it, "n%" (the share of the range
 * done) or the window text when one is set. The text is drawn in the text
 * fore colour over the background and the text back colour over the bar.
 * GUI thread only.
 */
#include "CWnd.h"

class CTextProgressCtrl : public CWnd {
public:
    void SetRange(int lower, int upper);
    void SetRange32(int lower, int upper) { SetRange(lower, upper); }
    void GetRange(int& lower, int& upper) const { lower = m_lower, upper = m_upper; }
    int SetPos(int pos);
    int GetPos() const { return m_pos; }
    int OffsetPos(int delta) { return SetPos(m_pos + delta); }
    int SetStep(int step) { return std::exchange(m_step, step); }
    int StepIt();
    /** Whether the text is shown (on by default). */
    void SetShowText(BOOL show);
    COLORREF SetForeColour(COLORREF c) { return Change(m_bar, c); }
    COLORREF SetBkColour(COLORREF c) { return Change(m_back, c); }
    COLORREF SetTextForeColour(COLORREF c) { return Change(m_textFore, c); }
    COLORREF SetTextBkColour(COLORREF c) { return Change(m_textBack, c); }
    /** The text drawn now ("n%" or the window text; empty with the text off). */
    CString ShownText() const;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    COLORREF Change(COLORREF& field, COLORREF value) {
        const COLORREF old = std::exchange(field, value);
        Invalidate();
        return old;
    }
    void DrawSelf(CDC& dc);
    int m_lower = 0, m_upper = 100, m_pos = 0, m_step = 10;
    bool m_showText = true;
    COLORREF m_bar = RGB(0, 120, 215), m_back = RGB(255, 255, 255);
    COLORREF m_textFore = RGB(0, 0, 0), m_textBack = RGB(255, 255, 255);
};
