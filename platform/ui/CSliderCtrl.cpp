/*
 * Keeps a position within a range, draws it as ticks, channel and thumb, and turns mouse and key
 * input into scroll messages to the parent. The channel rectangle is the base of the geometry:
 * thumb, ticks and PosFromPoint all scale over its length less one thumb width, so drawing and
 * dragging agree. Input changes m_pos through SetPos before Scroll runs, so a parent that calls
 * GetPos in its handler reads the new value. A drag lasts from button down, which sets m_dragging,
 * m_grab and the capture, to button up.
 */
#include "CSliderCtrl.h"

#include "CListCtrl.h" // custom-draw structures

void CSliderCtrl::SetRange(int minValue, int maxValue, BOOL redraw) {
    // Puts swapped ends in order, since std::clamp needs the lower bound first. SetRangeMin(150)
    // on a range of 0 to 100 therefore gives 100 to 150, and a position of 0 moves to 100.
    m_min = std::min(minValue, maxValue);
    m_max = std::max(minValue, maxValue);
    m_pos = std::clamp(m_pos, m_min, m_max);
    if (redraw)
        Invalidate();
}

void CSliderCtrl::SetPos(int pos) {
    m_pos = std::clamp(pos, m_min, m_max);
    Invalidate();
}

void CSliderCtrl::GetChannelRect(CRect* rect) const {
    if (!rect)
        return;
    CRect c;
    GetClientRect(&c);
    if (Vertical()) {
        const int x = c.Width() / 2;
        *rect = CRect(x - 2, c.top + kMargin, x + 2, c.bottom - kMargin);
    } else {
        const int y = c.Height() / 2;
        *rect = CRect(c.left + kMargin, y - 2, c.right - kMargin, y + 2);
    }
}

void CSliderCtrl::GetThumbRect(CRect* rect) const {
    if (!rect)
        return;
    CRect ch;
    GetChannelRect(&ch);
    // At least 1, so that a range with equal ends does not divide by zero.
    const int range = std::max(1, m_max - m_min);
    if (Vertical()) {
        const int span = std::max(0, ch.Height() - kThumbWidth);
        const int y = ch.top + (m_pos - m_min) * span / range;
        const int cx = ch.CenterPoint().x;
        *rect =
            CRect(cx - kThumbHeight / 2, y, cx - kThumbHeight / 2 + kThumbHeight, y + kThumbWidth);
    } else {
        // The left edge travels the channel less one thumb width. In a channel from 8 to 119 span
        // is 100, so position 50 of 0 to 100 puts the thumb at 58 to 69.
        const int span = std::max(0, ch.Width() - kThumbWidth);
        const int x = ch.left + (m_pos - m_min) * span / range;
        const int cy = ch.CenterPoint().y;
        *rect =
            CRect(x, cy - kThumbHeight / 2, x + kThumbWidth, cy - kThumbHeight / 2 + kThumbHeight);
    }
}

// Inverse of GetThumbRect for a point taken as the thumb's centre, hence the half thumb width
// subtracted. In a channel from 8 to 119 with range 0 to 100, x = 63 gives 55 - 5 = 50. Points
// beyond the channel clamp to the ends of the range.
int CSliderCtrl::PosFromPoint(CPoint p) const {
    CRect ch;
    GetChannelRect(&ch);
    const int span = std::max(1, (Vertical() ? ch.Height() : ch.Width()) - kThumbWidth);
    const int along = (Vertical() ? p.y - ch.top : p.x - ch.left) - kThumbWidth / 2;
    return std::clamp(m_min + along * (m_max - m_min) / span, m_min, m_max);
}

int CSliderCtrl::TickCoordinate(int pos) const {
    CRect ch;
    GetChannelRect(&ch);
    const int range = std::max(1, m_max - m_min);
    const int span = std::max(0, (Vertical() ? ch.Height() : ch.Width()) - kThumbWidth);
    // Half a thumb in, so that a tick lines up with the thumb's centre: in a channel from 8 to 119
    // position 50 of 100 lands at 13 + 50 = 63.
    const int start = (Vertical() ? ch.top : ch.left) + kThumbWidth / 2;
    return start + (std::clamp(pos, m_min, m_max) - m_min) * span / range;
}

void CSliderCtrl::DrawTicks(CDC& dc) {
    if (m_style & TBS_NOTICKS)
        return;
    CRect ch, thumb;
    GetChannelRect(&ch);
    GetThumbRect(&thumb);
    auto tick = [&](int pos, int length) {
        const int at = TickCoordinate(pos);
        // Below (right of) the thumb; TBS_TOP puts them above, TBS_BOTH on both sides.
        const bool before = (m_style & TBS_BOTH) || (m_style & TBS_TOP);
        const bool after = (m_style & TBS_BOTH) || !(m_style & TBS_TOP);
        if (Vertical()) {
            if (after)
                dc.FillSolidRect(thumb.right + 2, at, length, 1, RGB(0, 0, 0));
            if (before)
                dc.FillSolidRect(thumb.left - 2 - length, at, length, 1, RGB(0, 0, 0));
        } else {
            if (after)
                dc.FillSolidRect(at, thumb.bottom + 2, 1, length, RGB(0, 0, 0));
            if (before)
                dc.FillSolidRect(at, thumb.top - 2 - length, 1, length, RGB(0, 0, 0));
        }
    };
    // Both ends are left out here because they get longer ticks below. SetTicFreq keeps m_ticFreq
    // at 1 or more, without which the loop would not end.
    if (m_style & TBS_AUTOTICKS)
        for (int p = m_min + m_ticFreq; p < m_max; p += m_ticFreq)
            tick(p, 3);
    tick(m_min, 4);
    tick(m_max, 4);
}

// Only the two thumb codes are sent with a position; the others pass 0, so the parent has to read
// GetPos for them.
void CSliderCtrl::Scroll(UINT code, int pos) {
    if (m_parent)
        m_parent->SendMessage(Vertical() ? WM_VSCROLL : WM_HSCROLL, MAKEWPARAM(code, pos),
                              reinterpret_cast<LPARAM>(m_hWnd));
}

void CSliderCtrl::PaintSlider(CDC& dc) {
    CRect c;
    GetClientRect(&c);
    auto notify = [&](DWORD stage, uintptr_t part, const CRect& rc, UINT state) {
        NMCUSTOMDRAW cd;
        cd.dwDrawStage = stage;
        cd.hdc = &dc;
        cd.rc = rc;
        cd.dwItemSpec = part;
        cd.uItemState = state;
        return NotifyParentNotify(NM_CUSTOMDRAW, &cd.hdr);
    };
    const LRESULT pre = notify(CDDS_PREPAINT, 0, c, 0);
    CRect channel, thumb;
    GetChannelRect(&channel);
    GetThumbRect(&thumb);
    // Dragging wins over hovering when both are true.
    const UINT thumbState = m_dragging ? CDIS_SELECTED : m_hot ? CDIS_HOT : 0;
    // The parent is asked about single parts only if its pre-paint answer had CDRF_NOTIFYITEMDRAW.
    auto part = [&](uintptr_t which, const CRect& rc, UINT state) {
        if ((pre & CDRF_NOTIFYITEMDRAW) &&
            (notify(CDDS_ITEMPREPAINT, which, rc, state) & CDRF_SKIPDEFAULT))
            return;
        if (which == TBCD_TICS) {
            DrawTicks(dc);
        } else if (which == TBCD_CHANNEL) {
            dc.FillSolidRect(rc, RGB(255, 255, 255));
            dc.Draw3dRect(rc, RGB(128, 128, 128), RGB(255, 255, 255));
        } else if (which == TBCD_THUMB) {
            dc.FillSolidRect(rc, state ? RGB(229, 241, 251) : RGB(225, 225, 225));
            dc.Draw3dRect(rc, RGB(255, 255, 255), RGB(96, 96, 96));
        }
    };
    // Drawn from back to front: the thumb comes last so that it covers the channel.
    part(TBCD_TICS, c, 0);
    part(TBCD_CHANNEL, channel, 0);
    part(TBCD_THUMB, thumb, thumbState);
    if (pre & CDRF_NOTIFYPOSTPAINT)
        notify(CDDS_POSTPAINT, 0, c, 0);
}

LRESULT CSliderCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    // PaintSlider fills no background of its own, so it has to be laid down here.
    case WM_ERASEBKGND: {
        if (auto* dc = reinterpret_cast<CDC*>(wParam))
            EraseAsControl(*dc, CTLCOLOR_STATIC);
        return TRUE;
    }
    case WM_PAINT: {
        CPaintDC dc(this);
        PaintSlider(dc);
        return 0;
    }
    case WM_LBUTTONDOWN: {
        if (!IsWindowEnabled())
            return 0;
        SetFocus();
        const CPoint p(lParam);
        CRect thumb;
        GetThumbRect(&thumb);
        if (thumb.PtInRect(p)) {
            m_dragging = true;
            // How far into the thumb the press fell; without it the thumb would jump to centre
            // itself on the cursor at the first move.
            m_grab = Vertical() ? p.y - thumb.top : p.x - thumb.left;
            SetCapture();
            Invalidate();
            return 0;
        }
        const bool before = Vertical() ? p.y < thumb.top : p.x < thumb.left;
        SetPos(m_pos + (before ? -m_page : m_page));
        // Sent even when SetPos has clamped the page away at an end of the range.
        Scroll(before ? TB_PAGEUP : TB_PAGEDOWN, 0);
        Scroll(TB_ENDTRACK, 0);
        return 0;
    }
    case WM_MOUSEMOVE: {
        const CPoint p(lParam);
        if (m_dragging) {
            // PosFromPoint wants the thumb's centre, not the cursor. Gripped 2 pixels from its
            // left edge, the thumb has its centre at p.x + 5 - 2.
            CPoint centre = p;
            if (Vertical())
                centre.y += kThumbWidth / 2 - m_grab;
            else
                centre.x += kThumbWidth / 2 - m_grab;
            const int pos = PosFromPoint(centre);
            // Moves that stay within one position neither repaint nor notify.
            if (pos != m_pos) {
                SetPos(pos);
                Scroll(TB_THUMBTRACK, pos);
            }
            return 0;
        }
        CRect thumb;
        GetThumbRect(&thumb);
        if (thumb.PtInRect(p) != m_hot) {
            m_hot = !m_hot;
            Invalidate();
        }
        return 0;
    }
    case WM_LBUTTONUP:
        if (m_dragging) {
            // Cleared before the messages go out, so IsDragging is already false in the parent's
            // handler.
            m_dragging = false;
            if (GetCapture() == this)
                ReleaseCapture();
            Invalidate();
            Scroll(TB_THUMBPOSITION, m_pos);
            Scroll(TB_ENDTRACK, 0);
        }
        return 0;
    case WM_KEYDOWN: {
        int step = 0;
        if (wParam == VK_LEFT || wParam == VK_UP)
            step = -m_line;
        if (wParam == VK_RIGHT || wParam == VK_DOWN)
            step = m_line;
        // SetLineSize keeps m_line at 1 or more, so a step of 0 can only mean a key that is not
        // handled here.
        if (!step)
            return CWnd::DefWindowProc(message, wParam, lParam);
        SetPos(m_pos + step);
        Scroll(step < 0 ? TB_LINEUP : TB_LINEDOWN, 0);
        Scroll(TB_ENDTRACK, 0);
        return 0;
    }
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}
