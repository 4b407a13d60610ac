#pragma once
/**
 * Trackbar drawn by the layer with the custom-draw protocol: NM_CUSTOMDRAW at
 * pre-paint, then per part (TBCD_TICS, TBCD_CHANNEL, TBCD_THUMB) with the
 * part's rectangle; CDRF_SKIPDEFAULT leaves a part to the owner. Dragging the
 * thumb sends TB_THUMBTRACK, then TB_THUMBPOSITION and TB_ENDTRACK; a click
 * beside it pages (TB_PAGEUP / TB_PAGEDOWN); all as WM_HSCROLL (WM_VSCROLL for
 * TBS_VERT) to the parent with the control's handle. Tick marks stand below (or
 * right of) the channel: one every SetTicFreq positions with TBS_AUTOTICKS, else at
 * the two ends; none with TBS_NOTICKS. GUI thread only.
 */
#include "CWnd.h"

constexpr UINT TB_LINEUP = 0, TB_LINEDOWN = 1, TB_PAGEUP = 2, TB_PAGEDOWN = 3, TB_THUMBPOSITION = 4,
               TB_THUMBTRACK = 5, TB_TOP = 6, TB_BOTTOM = 7, TB_ENDTRACK = 8;
constexpr uintptr_t TBCD_TICS = 1, TBCD_THUMB = 2, TBCD_CHANNEL = 3;
constexpr UINT CDIS_HOT = 0x40;

class CSliderCtrl : public CWnd {
public:
    static constexpr int kThumbWidth = 11, kThumbHeight = 21, kMargin = 8;
    void SetRange(int minValue, int maxValue, BOOL redraw = FALSE);
    void GetRange(int& minValue, int& maxValue) const { minValue = m_min, maxValue = m_max; }
    int GetRangeMin() const { return m_min; }
    int GetRangeMax() const { return m_max; }
    void SetRangeMin(int v, BOOL redraw = FALSE) { SetRange(v, m_max, redraw); }
    void SetRangeMax(int v, BOOL redraw = FALSE) { SetRange(m_min, v, redraw); }
    int GetPos() const { return m_pos; }
    void SetPos(int pos);
    int GetPageSize() const { return m_page; }
    /** A page of 0 makes a click beside the thumb move nothing (as TBM_SETPAGESIZE 0). */
    int SetPageSize(int size) { return std::exchange(m_page, std::max(0, size)); }
    int GetLineSize() const { return m_line; }
    int SetLineSize(int size) { return std::exchange(m_line, std::max(1, size)); }
    void SetTicFreq(int freq) {
        m_ticFreq = std::max(1, freq);
        Invalidate();
    }
    /** The client coordinate (x, or y for TBS_VERT) of the tick of a position. */
    int TickCoordinate(int pos) const;
    void GetChannelRect(CRect* rect) const;
    void GetThumbRect(CRect* rect) const;
    /** The position a client point stands for (along the channel). */
    int PosFromPoint(CPoint p) const;
    bool IsDragging() const { return m_dragging; }
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    void PaintSlider(CDC& dc);
    void DrawTicks(CDC& dc);
    void Scroll(UINT code, int pos);
    bool Vertical() const { return (m_style & 0x2) != 0; }
    int m_min = 0, m_max = 100, m_pos = 0, m_page = 20, m_line = 1, m_ticFreq = 1;
    bool m_dragging = false;
    bool m_hot = false;
    int m_grab = 0;
};
