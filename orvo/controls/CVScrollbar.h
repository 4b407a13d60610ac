#pragma once
/**
 * A painted vertical scroll bar, 16 pixels wide, beside a window that keeps
 * its own vertical scroll range and position (the owner). The bar holds no
 * range: it reads the owner's position and limit whenever it places its thumb,
 * and drives the owner with WM_VSCROLL (line and page steps sent, thumb drags
 * posted after the bar has set the owner's position itself). Every release of
 * the left button on the bar posts WM_VSCROLLBAR_MOVED to the owner.
 *
 * An arrow held down repeats a line every 50 ms from 300 ms after the press
 * (timer 2 then timer 1, on the replaceable clock). The bar keeps the mouse
 * from press to release, so a release anywhere ends the repeat.
 * GUI thread only.
 */
#include "platform/ui/CBitmap.h"
#include "platform/ui/CStatic.h"

class CVScrollbar : public CStatic {
public:
    CVScrollbar();
    ~CVScrollbar() override;

    /** Places the thumb from the owner's position and repaints; the owner calls it after each
     *  change of its scroll position or size. */
    void UpdateThumb();

    /** The window that is scrolled; the user writes it after creating the bar. */
    CWnd* m_owner = nullptr;

    int GetThumbTop() const { return m_thumbTop; }
    bool IsUpHot() const { return m_upHot; }
    bool IsDownHot() const { return m_downHot; }
    bool IsThumbHot() const { return m_thumbHot; }

    static constexpr UINT_PTR kRepeatTimer = 1, kDelayTimer = 2;
    static constexpr UINT kRepeatMs = 50, kDelayMs = 250;

    DECLARE_MESSAGE_MAP()

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnTimer(UINT_PTR id);
    void OnPaint();

private:
    int Height() const;
    CRect UpRect() const;
    CRect DownRect() const;
    CRect ThumbRect() const;
    /** Sends one line or page step to the owner and places the thumb again. */
    void Step(UINT code);
    void Draw(CDC& dc);
    void Repaint();
    void Hover(const CRect& part, bool& hot, CPoint point);

    bool m_upPressed = false, m_downPressed = false;
    bool m_dragging = false;
    bool m_upHot = false, m_downHot = false, m_thumbHot = false;
    int m_thumbTop = 16;
    double m_scale = 0.0;
    CBitmap m_images[6]; // up, up hot, down, down hot, thumb, thumb hot
};
