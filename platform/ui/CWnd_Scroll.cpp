// CWnd: the scroll bars the layer draws for WS_VSCROLL / WS_HSCROLL windows, and ScrollWindow.
#include <QPainter>
#include <QWidget>

#include "CWnd.h"
#include "WinApi.h"

using platform::ui::kScrollBarSize;

// The mask argument picks the fields to copy, not info->fMask, which is overwritten with it at the
// end. Fields outside the mask keep whatever the caller had in them. The bar is checked first
// because it is the index into m_scroll.
BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) {
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    const SCROLLINFO& s = m_scroll[bar];
    if (mask & SIF_RANGE)
        info->nMin = s.nMin, info->nMax = s.nMax;
    if (mask & SIF_PAGE)
        info->nPage = s.nPage;
    if (mask & SIF_POS)
        info->nPos = s.nPos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = s.nTrackPos;
    info->fMask = mask;
    return TRUE;
}

// Here info->fMask picks the fields to merge into the stored state. The position is clamped after
// any merge, even without SIF_POS, so shrinking the range or growing the page pulls it back
// inside.
BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw) {
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    SCROLLINFO& s = m_scroll[bar];
    // A maximum below the minimum is raised to the minimum, which leaves an empty range instead of
    // a reversed one.
    if (info->fMask & SIF_RANGE)
        s.nMin = info->nMin, s.nMax = std::max(info->nMin, info->nMax);
    if (info->fMask & SIF_PAGE)
        s.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        s.nPos = info->nPos;
    // The position stays inside min .. max - page + 1, as on Windows.
    const int maxPos = std::max(s.nMin, s.nMax - std::max(0, static_cast<int>(s.nPage) - 1));
    // With range 0..99 and page 10 the highest position is 99 - 9 = 90; a page of 0 or 1 allows
    // 99. maxPos is never below nMin, as std::clamp requires.
    s.nPos = std::clamp(s.nPos, s.nMin, maxPos);
    if (redraw) {
        m_invalid = true;
        if (m_widget)
            m_widget->update();
    }
    return TRUE;
}

// Yields 0 for a bar that is neither SB_HORZ nor SB_VERT.
int CWnd::GetScrollPos(int bar) {
    SCROLLINFO si;
    return GetScrollInfo(bar, &si, SIF_POS) ? si.nPos : 0;
}

// Uses the same formula as the clamp in SetScrollInfo, so the two must change together: 0..99 with
// page 10 gives 90.
int CWnd::GetScrollLimit(int bar) {
    SCROLLINFO si;
    if (!GetScrollInfo(bar, &si, SIF_RANGE | SIF_PAGE))
        return 0;
    return std::max(si.nMin, si.nMax - std::max(0, static_cast<int>(si.nPage) - 1));
}

// Passing SIF_POS alone keeps range and page. The position may be clamped, and the return value is
// the one before the call.
int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    const int old = GetScrollPos(bar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(bar, &si, redraw);
    return old;
}

// The page size stays as it was, and SetScrollInfo fits the current position to the new range.
void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minPos, si.nMax = maxPos;
    SetScrollInfo(bar, &si, redraw);
}

// Computes the geometry shared by DrawScrollBars and HandleScrollBarMouse, so what is drawn and
// what is hit agree. Both rectangles are in widget coordinates, and either pointer may be null.
// False means the window has no such bar, does not draw itself or has no widget.
bool CWnd::ScrollBarRects(int bar, CRect* barRect, CRect* thumb) {
    const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (!(m_style & flag) || !DrawsItself() || !m_widget)
        return false;
    const int W = m_widget->width(), H = m_widget->height();
    // The bars lie in the inset strip just outside the client area: the vertical one begins where
    // the client ends on the right, the horizontal one where it ends at the bottom.
    CRect in = m_insets;
    CRect b;
    if (bar == SB_VERT)
        b = CRect(W - in.right, in.top, W - in.right + kScrollBarSize, H - in.bottom);
    else
        b = CRect(in.left, H - in.bottom, W - in.right, H - in.bottom + kScrollBarSize);
    if (barRect)
        *barRect = b;
    if (thumb) {
        SCROLLINFO si;
        GetScrollInfo(bar, &si, SIF_ALL);
        const int length = bar == SB_VERT ? b.Height() : b.Width();
        const int track = std::max(0, length - 2 * kScrollBarSize);
        const int range = std::max(1, si.nMax - si.nMin + 1);
        const int page = si.nPage ? static_cast<int>(si.nPage) : 1;
        // The thumb takes the page's share of the track: track 200, range 100 and page 10 give 20
        // pixels. It is at least 8 pixels, or the whole track when that is shorter, which keeps
        // the clamp bounds in order.
        int size = std::clamp(track * page / range, std::min(track, 8), track);
        const int span = std::max(1, range - page);
        // The positions are spread over the track left free by the thumb. With the numbers above
        // and position 45 from 0, the offset is 180 * 45 / 90 = 90.
        const int offset = range <= page ? 0 : (track - size) * (si.nPos - si.nMin) / span;
        const int start = kScrollBarSize + std::clamp(offset, 0, track - size);
        *thumb = bar == SB_VERT ? CRect(b.left, b.top + start, b.right, b.top + start + size)
                                : CRect(b.left + start, b.top, b.left + start + size, b.bottom);
    }
    return true;
}

void CWnd::DrawScrollBars(CDC& dc) {
    // A skin attached with SkinWndScroll: 16 x 16 cells, row 0 for the vertical bar
    // (up arrow, down arrow, track, thumb), row 1 for the horizontal one.
    auto* skin = static_cast<CBitmap*>(GetProp("OrvoSkinScroll"));
    const QImage* skinImage = skin && !skin->IsNull() ? skin->Image() : nullptr;
    for (int bar : {SB_VERT, SB_HORZ}) {
        CRect b, t;
        if (!ScrollBarRects(bar, &b, &t))
            continue;
        const CRect a1 = bar == SB_VERT ? CRect(b.left, b.top, b.right, b.top + kScrollBarSize)
                                        : CRect(b.left, b.top, b.left + kScrollBarSize, b.bottom);
        const CRect a2 = bar == SB_VERT
                             ? CRect(b.left, b.bottom - kScrollBarSize, b.right, b.bottom)
                             : CRect(b.right - kScrollBarSize, b.top, b.right, b.bottom);
        // Four cells across and two down need 64 x 32 pixels; a smaller skin falls back to the
        // plain grey bars.
        if (skinImage && skinImage->width() >= 64 && skinImage->height() >= 32) {
            CImageDC src(std::make_shared<QImage>(*skinImage));
            const int row = bar == SB_VERT ? 0 : 16;
            auto cell = [&](int index, const CRect& to) {
                dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), &src, index * 16, row, 16,
                              16, SRCCOPY);
            };
            // The track cell is stretched over the whole bar, so it has to come first; arrows and
            // thumb then cover it.
            cell(2, b);
            cell(0, a1);
            cell(1, a2);
            cell(3, t);
            continue;
        }
        dc.FillSolidRect(b, RGB(0xE0, 0xE0, 0xE0));
        CRect first = a1, second = a2;
        const bool vertical = bar == SB_VERT;
        dc.DrawFrameControl(&first, DFC_SCROLL, vertical ? DFCS_SCROLLUP : DFCS_SCROLLLEFT);
        dc.DrawFrameControl(&second, DFC_SCROLL, vertical ? DFCS_SCROLLDOWN : DFCS_SCROLLRIGHT);
        dc.FillSolidRect(t, RGB(0xA8, 0xA8, 0xA8));
        dc.Draw3dRect(t, RGB(255, 255, 255), RGB(0x60, 0x60, 0x60));
    }
}

// Turns mouse input on the drawn bars into WM_VSCROLL / WM_HSCROLL. A press selects the part that
// was hit, and later messages matter only during a thumb drag. The scroll position is not changed
// here: the window's handler has to set it. True means the message was used up.
bool CWnd::HandleScrollBarMouse(UINT msg, CPoint screen) {
    CRect w;
    GetWindowRect(&w);
    const CPoint p = screen - w.TopLeft();
    const UINT scrollMsg = m_thumb.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    if (msg == WM_NCLBUTTONDOWN) {
        for (int bar : {SB_VERT, SB_HORZ}) {
            CRect b, t;
            if (!ScrollBarRects(bar, &b, &t) || !b.PtInRect(p))
                continue;
            const UINT m = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
            const int along = bar == SB_VERT ? p.y - b.top : p.x - b.left;
            const int length = bar == SB_VERT ? b.Height() : b.Width();
            const int thumbStart = bar == SB_VERT ? t.top - b.top : t.left - b.left;
            const int thumbEnd = bar == SB_VERT ? t.bottom - b.top : t.right - b.left;
            // SB_ENDSCROLL serves as the marker for a press on the thumb, since none of the tests
            // below assigns it.
            UINT code = SB_ENDSCROLL;
            if (along < kScrollBarSize)
                code = SB_LINEUP;
            else if (along >= length - kScrollBarSize)
                code = SB_LINEDOWN;
            else if (along < thumbStart)
                code = SB_PAGEUP;
            else if (along >= thumbEnd)
                code = SB_PAGEDOWN;
            if (code == SB_ENDSCROLL) {
                // The distance from the thumb's start to the pointer is kept so that the thumb
                // does not jump when the drag begins. Capture keeps the moves coming when the
                // pointer leaves the bar.
                m_thumb = {true, bar, along - thumbStart};
                SetCapture();
                return true;
            }
            SendMessage(m, MAKEWPARAM(code, 0), 0);
            SendMessage(m, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
            return true;
        }
        return false;
    }
    if (!m_thumb.active)
        return false;
    CRect b, t;
    if (!ScrollBarRects(m_thumb.bar, &b, &t))
        return false;
    SCROLLINFO si;
    GetScrollInfo(m_thumb.bar, &si, SIF_ALL);
    const int along = (m_thumb.bar == SB_VERT ? p.y - b.top : p.x - b.left) - m_thumb.grabOffset;
    const int length = m_thumb.bar == SB_VERT ? b.Height() : b.Width();
    const int size = m_thumb.bar == SB_VERT ? t.Height() : t.Width();
    const int track = std::max(1, length - 2 * kScrollBarSize - size);
    const int range = si.nMax - si.nMin + 1 - std::max(1, static_cast<int>(si.nPage));
    // Inverse of the offset in ScrollBarRects: 90 pixels into 180 pixels of free travel, with 90
    // steps of range, gives position 45.
    const int pos = si.nMin + std::clamp((along - kScrollBarSize) * std::max(0, range) / track, 0,
                                         std::max(0, range));
    // Stored before the message goes out, because wParam carries just 16 bits of the position; a
    // handler can read the full value with SIF_TRACKPOS.
    m_scroll[m_thumb.bar].nTrackPos = pos;
    if (msg == WM_MOUSEMOVE) {
        SendMessage(scrollMsg, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
    } else {
        // Whatever message arrives here other than a move ends the drag. The flag is cleared
        // before the handlers run, so they already see the drag as finished.
        m_thumb.active = false;
        if (GetCapture() == this)
            ReleaseCapture();
        SendMessage(scrollMsg, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
        SendMessage(scrollMsg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    }
    return true;
}

void CWnd::ScrollWindow(int dx, int dy, const CRect* rect, const CRect* clip) {
    if (!m_widget || (dx == 0 && dy == 0))
        return;
    // The client picture moves with its contents, so that drawing made outside WM_PAINT
    // moves too; the window is then painted again as a whole.
    if (m_surface) {
        CRect area;
        GetClientRect(&area);
        if (rect)
            area.IntersectRect(area, *rect);
        if (clip)
            area.IntersectRect(area, *clip);
        if (!area.IsRectEmpty()) {
            // Client coordinates become surface coordinates by adding the insets.
            const QRect q(area.left + m_insets.left, area.top + m_insets.top, area.Width(),
                          area.Height());
            // Source and target overlap, so the pixels are copied out before being drawn back. The
            // clip drops what would land outside the scrolled area.
            const QImage part = m_surface->copy(q);
            QPainter p(m_surface.get());
            p.setClipRect(q);
            p.drawImage(q.topLeft() + QPoint(dx, dy), part);
        }
    }
    // Without a rectangle the child windows move along, as the system moves them.
    if (!rect) {
        // Walks a copy of the list, so a change to m_children during the moves cannot break the
        // loop. Windows without WS_CHILD stay where they are.
        for (CWnd* c : std::vector<CWnd*>(m_children)) {
            if (!(c->m_style & WS_CHILD) || !c->m_widget)
                continue;
            c->m_widget->move(c->m_widget->pos() + QPoint(dx, dy));
        }
    }
    Invalidate();
}
