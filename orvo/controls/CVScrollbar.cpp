/*
 * Paints a scroll bar and steers another window, the owner, whose scroll position is the only true
 * one. Arrows and track go through Step, which sends WM_VSCROLL and then reads the position back
 * through UpdateThumb. A drag works the other way: it derives a position from the mouse and writes
 * it to the owner. The mouse is captured during a press, and OnLButtonUp ends every kind of press
 * and clears the shared flags.
 */
#include "CVScrollbar.h"

#include "VScrollbarGeometry.h"
#include "orvo/resources/OrvoResources.h"

namespace {
constexpr COLORREF kScrollBarGround = RGB(82, 82, 90);
// Each normal image is followed by its hot one; Draw relies on this order when it picks by index.
constexpr UINT kImageIds[6] = {kBmpScrollUp,      kBmpScrollUpHot, kBmpScrollDown,
                               kBmpScrollDownHot, kBmpScrollThumb, kBmpScrollThumbHot};
} // namespace

BEGIN_MESSAGE_MAP(CVScrollbar, CStatic)
ON_WM_LBUTTONDOWN()
ON_WM_LBUTTONUP()
ON_WM_MOUSEMOVE()
ON_WM_TIMER()
ON_WM_PAINT()
END_MESSAGE_MAP()

CVScrollbar::CVScrollbar() {
    for (int i = 0; i < 6; ++i)
        m_images[i].LoadBitmap(kImageIds[i]);
}

CVScrollbar::~CVScrollbar() = default;

int CVScrollbar::Height() const {
    CRect c;
    GetClientRect(&c);
    return c.Height();
}

CRect CVScrollbar::UpRect() const {
    return CRect(0, 0, vscroll::kWidth, vscroll::kWidth);
}

CRect CVScrollbar::DownRect() const {
    const int h = Height();
    return CRect(0, h - vscroll::kWidth, vscroll::kWidth, h);
}

CRect CVScrollbar::ThumbRect() const {
    return CRect(0, m_thumbTop, vscroll::kWidth, m_thumbTop + vscroll::kThumbHeight);
}

void CVScrollbar::UpdateThumb() {
    const int h = Height();
    const int pos = m_owner ? m_owner->GetScrollPos(SB_VERT) : 0;
    const int limit = m_owner ? m_owner->GetScrollLimit(SB_VERT) : 0;
    const int track = vscroll::TrackLength(h);
    m_scale = limit > 0 && track > 0 ? static_cast<double>(track) / limit : 0.0;
    m_thumbTop = vscroll::ThumbTopFor(pos, limit, h);
    Repaint();
}

void CVScrollbar::Step(UINT code) {
    // Sent rather than posted, so the owner has already scrolled when UpdateThumb reads its
    // position.
    if (m_owner)
        m_owner->SendMessage(WM_VSCROLL, MAKEWPARAM(code, 0), 0);
    UpdateThumb();
}

void CVScrollbar::Draw(CDC& dc) {
    CRect c;
    GetClientRect(&c);
    dc.FillSolidRect(c, kScrollBarGround);
    dc.DrawImage(0, 0, *m_images[m_upHot ? 1 : 0].Image());
    dc.DrawImage(0, c.Height() - vscroll::kWidth, *m_images[m_downHot ? 3 : 2].Image());
    // An owner with nothing to scroll gets no thumb.
    if (m_owner && m_owner->GetScrollLimit(SB_VERT) != 0)
        dc.DrawImage(0, m_thumbTop, *m_images[m_thumbHot ? 5 : 4].Image());
}

void CVScrollbar::Repaint() {
    // Drawing goes straight to the client area without waiting for WM_PAINT, which needs an
    // existing window.
    if (!m_hWnd)
        return;
    CClientDC dc(this);
    Draw(dc);
}

void CVScrollbar::OnPaint() {
    CPaintDC dc(this);
    Draw(dc);
}

void CVScrollbar::OnLButtonDown(UINT, CPoint point) {
    SetCapture();
    if (ThumbRect().PtInRect(point)) {
        m_dragging = true;
    } else if (DownRect().PtInRect(point)) {
        m_downPressed = true;
        SetTimer(kDelayTimer, kDelayMs);
    } else if (UpRect().PtInRect(point)) {
        m_upPressed = true;
        SetTimer(kDelayTimer, kDelayMs);
    }
}

void CVScrollbar::OnTimer(UINT_PTR id) {
    // The delay timer runs once for 250 ms and starts the 50 ms repeat, so the first repeated line
    // comes about 300 ms after the press.
    if (id == kRepeatTimer) {
        if (m_downPressed)
            Step(SB_LINEDOWN);
        else if (m_upPressed)
            Step(SB_LINEUP);
    } else if (id == kDelayTimer && (m_upPressed || m_downPressed)) {
        KillTimer(kDelayTimer);
        SetTimer(kRepeatTimer, kRepeatMs);
    }
}

void CVScrollbar::Hover(const CRect& part, bool& hot, CPoint point) {
    if (part.PtInRect(point)) {
        // Capture makes the move that leaves the bar arrive here too. It is taken again on every
        // move inside, because leaving a neighbouring part in the same move may have released it.
        SetCapture();
        if (!hot) {
            hot = true;
            Repaint();
        }
    } else if (hot) {
        // While a press is under way the bar keeps the mouse, so that the release reaches it.
        if (!m_upPressed && !m_downPressed)
            ReleaseCapture();
        hot = false;
        Repaint();
    }
}

void CVScrollbar::OnMouseMove(UINT, CPoint point) {
    if (!m_dragging) {
        Hover(UpRect(), m_upHot, point);
        Hover(DownRect(), m_downHot, point);
        Hover(ThumbRect(), m_thumbHot, point);
        return;
    }
    const int h = Height();
    m_thumbTop = vscroll::DragThumbTop(point.y, h);
    if (m_owner) {
        const int limit = m_owner->GetScrollLimit(SB_VERT);
        const int newPos = vscroll::PositionForThumb(m_thumbTop, limit, h);
        // The owner gets the full position here, as the message below carries only its low 16
        // bits.
        m_owner->SetScrollPos(SB_VERT, newPos, TRUE);
        m_owner->PostMessage(WM_VSCROLL, MAKEWPARAM(SB_THUMBTRACK, newPos), 0);
    }
    // The position was worked out from the unclamped value; only the drawn thumb is held within
    // the track.
    m_thumbTop = vscroll::ClampThumbTop(m_thumbTop, h);
    m_thumbHot = true;
    Repaint();
}

void CVScrollbar::OnLButtonUp(UINT, CPoint point) {
    const bool wasDragging = m_dragging;
    UpdateThumb();
    KillTimer(kRepeatTimer);
    KillTimer(kDelayTimer);
    ReleaseCapture();
    bool stepped = false;
    // The line step comes on release, so a click shorter than the delay still moves one line.
    if (UpRect().PtInRect(point) && m_upPressed) {
        Step(SB_LINEUP);
        stepped = true;
    } else if (DownRect().PtInRect(point) && m_downPressed) {
        Step(SB_LINEDOWN);
        stepped = true;
    }
    // Tested after the step, which may have moved the thumb.
    const bool onThumb = ThumbRect().PtInRect(point);
    if (!onThumb)
        m_thumbHot = false;
    CRect c;
    GetClientRect(&c);
    // A release away from the bar (it keeps the mouse during a press) pages nothing.
    if (!stepped && !onThumb && !wasDragging && c.PtInRect(point))
        Step(point.y <= m_thumbTop ? SB_PAGEUP : SB_PAGEDOWN);
    Repaint();
    if (wasDragging && m_owner)
        m_owner->RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
    // Cleared only now, because the tests above need to know which press is ending.
    m_upPressed = m_downPressed = m_dragging = false;
    if (m_owner)
        m_owner->PostMessage(WM_VSCROLLBAR_MOVED, 0, 0);
    Default();
}
