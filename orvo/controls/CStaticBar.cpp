/*
 * Lets the mouse edit one day's schedule and keeps three forms of it in step: m_schedule, the
 * pixel spans and a normal and a light picture. SetDaySchedule derives spans and pictures from the
 * schedule, while a finished drag updates all of them in OnLButtonUp. Press, move and release
 * share m_pressPoint, m_dragging and the span slot just past the counted ones, which holds the
 * range being dragged. When the pointer leaves or the release was missed, the bar sends itself
 * WM_LBUTTONUP, so those drags are committed by the same handler.
 */
#include "CStaticBar.h"

#include <algorithm>

#include "platform/ui/CPen.h"

using namespace schedule;

namespace {
constexpr COLORREF kGround = RGB(205, 205, 205);
constexpr COLORREF kSpan = RGB(5, 100, 255);
constexpr COLORREF kSpanLight = RGB(5, 200, 255);
constexpr COLORREF kGrid = RGB(255, 128, 0);
} // namespace

BEGIN_MESSAGE_MAP(CStaticBar, CStatic)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_MOUSELEAVE()
END_MESSAGE_MAP()

CStaticBar::CStaticBar() : m_spans(std::make_unique<SpanList>()) {}
CStaticBar::~CStaticBar() = default;

void CStaticBar::SetUp() {
    GetWindowRect(&m_windowRect);
    const CSize size = DrawingSize();
    // A zero-sized static still gets 1 x 1 pictures, since a QImage without pixels is null.
    const int w = std::max<int>(1, size.cx), h = std::max<int>(1, size.cy);
    m_normalPicture.CreateBitmap(w, h);
    m_highlightPicture.CreateBitmap(w, h);
    m_normalPicture.Image()->fill(
        QColor(GetRValue(kGround), GetGValue(kGround), GetBValue(kGround)));
    *m_highlightPicture.Image() = m_normalPicture.Image()->copy();
    m_tipMade = m_tip.Create(this);
    m_tip.SetDelayTime(50);
    m_tip.AddTool(this, "");
}

void CStaticBar::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    SetUp();
}

int CStaticBar::OnCreate(void* cs) {
    SetUp();
    return CStatic::OnCreate(cs);
}

BOOL CStaticBar::PreTranslateMessage(MSG* msg) {
    if (m_tipMade && msg->message == WM_MOUSEMOVE)
        m_tip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

CSize CStaticBar::DrawingSize() const {
    return CSize(m_windowRect.Width(), m_windowRect.Height());
}

int CStaticBar::SetDaySchedule(DvrDaySchedule day) {
    m_schedule = day;
    SpansFromSchedule(m_schedule, m_granularity, m_spans.get());
    RedrawPictures();
    return 1;
}

void CStaticBar::GetDaySchedule(DvrDaySchedule* out) const {
    if (out)
        *out = m_schedule;
}

// The range is half open, s included and e not, so neighbouring ranges meet without overlapping.
// An empty or reversed range paints nothing.
void CStaticBar::FillRange(CBitmap& picture, int s, int e, COLORREF c) {
    if (picture.IsNull() || e <= s)
        return;
    CDC dc;
    dc.CreateCompatibleDC(nullptr);
    dc.SelectObject(&picture);
    dc.FillSolidRect(CRect(s, 0, e, picture.GetSize().cy), c);
}

void CStaticBar::RedrawPictures() {
    for (CBitmap* p : {&m_normalPicture, &m_highlightPicture}) {
        if (!p->IsNull())
            p->Image()->fill(QColor(GetRValue(kGround), GetGValue(kGround), GetBValue(kGround)));
    }
    for (uint32_t k = 0; k < m_spans->count; ++k) {
        FillRange(m_normalPicture, m_spans->start[k], m_spans->end[k], kSpan);
        FillRange(m_highlightPicture, m_spans->start[k], m_spans->end[k], kSpanLight);
    }
    Invalidate();
}

void CStaticBar::DrawGrid(CDC& dc) {
    const CSize size = DrawingSize();
    CPen pen(PS_SOLID, 1, kGrid);
    CPen* old = dc.SelectObject(&pen);
    CBrush* oldBrush = dc.SelectObject(CBrush::Hollow());
    dc.Rectangle(0, 0, size.cx, size.cy);
    // One hour is 4 * 4 = 16 pixels: the line for 06:00 falls at x = 96 and the one for 24:00 at
    // 384.
    for (int i = 1; i <= 24; ++i) {
        dc.MoveTo(4 * m_granularity * i, 0);
        dc.LineTo(4 * m_granularity * i, size.cy);
    }
    dc.SelectObject(oldBrush);
    dc.SelectObject(old);
}

void CStaticBar::OnPaint() {
    CPaintDC dc(this);
    if (!m_normalPicture.IsNull())
        dc.DrawImage(0, 0, *m_normalPicture.Image());
    DrawGrid(dc);
}

// Paints on the screen only. Each call starts again from the normal picture, so a drag that
// shrinks uncovers what the last preview had coloured.
void CStaticBar::Preview(int s, int e) {
    if (!m_hWnd || m_normalPicture.IsNull())
        return;
    const int a = std::min(s, e), b = std::max(s, e);
    CClientDC dc(this);
    dc.DrawImage(0, 0, *m_normalPicture.Image());
    if (b > a) {
        const int h = DrawingSize().cy;
        // Adding lights the whole range. Erasing shows the same stretch of the highlight picture,
        // so just the time already scheduled in it lights up.
        if (EraseMode == 0)
            dc.FillSolidRect(CRect(a, 0, b, h), kSpanLight);
        else
            dc.DrawImage(a, 0, m_highlightPicture.Image()->copy(a, 0, b - a, h));
    }
    DrawGrid(dc);
}

void CStaticBar::OnLButtonDown(UINT flags, CPoint point) {
    GetWindowRect(&m_windowRect);
    m_pressPoint = point;
    // Snaps down to a quarter hour: x = 23 becomes 20, which is 01:15. The count is not raised, so
    // this slot is not yet a span of the day.
    m_spans->start[m_spans->count] = point.x - point.x % m_granularity;
    m_spans->end[m_spans->count] = m_spans->start[m_spans->count];
    CStatic::OnLButtonDown(flags, point);
    m_dragging = 1;
    m_tip.Activate(TRUE);
}

void CStaticBar::OnMouseMove(UINT flags, CPoint point) {
    if (!TrackMouseLeave() && !m_trackFailureShown) {
        // Shown once per bar: the bar works on without hover and leave notices.
        m_trackFailureShown = true;
        MessageBox("鼠标事件捕捉失败！");
    }
    if (m_dragging && !(flags & MK_LBUTTON)) {
        // The button came up unseen, so the drag ends at the last previewed end and not at the
        // present pointer position, which may be far from it.
        SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(m_spans->end[m_spans->count], 0));
        return;
    }
    if (!m_dragging || point.x == m_pressPoint.x)
        return;
    const int s = m_spans->start[m_spans->count];
    int e = SnapToGrid(point.x, s, m_granularity);
    // Only a drag to the right is limited to the bar's width here; one to the left keeps the
    // snapped value.
    if (point.x >= s)
        e = std::min<int>(e, DrawingSize().cx);
    Preview(s, e);
    m_spans->end[m_spans->count] = e;
    m_tipText = TipText(e, m_granularity);
    m_tip.UpdateTipText(m_tipText.c_str(), this);
}

void CStaticBar::EndDragAtPointer() {
    CPoint p = GetCursorPos();
    ScreenToClient(&p);
    SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(p.x, p.y));
}

void CStaticBar::OnMouseLeave() {
    if (m_dragging)
        EndDragAtPointer();
    CStatic::OnMouseLeave();
}

void CStaticBar::OnLButtonUp(UINT flags, CPoint point) {
    // A press x of -1 means no press is pending, so a stray release changes nothing, and neither
    // does a click without horizontal movement.
    if (m_pressPoint.x >= 0 && point.x != m_pressPoint.x) {
        // Computed afresh from the raw press and release positions; the previewed end is not used.
        const Range r = DragRange(m_pressPoint.x, point.x, m_granularity, DrawingSize().cx);
        if (r.e > r.s) {
            if (EraseMode == 0) {
                FillRange(m_normalPicture, r.s, r.e, kSpan);
                FillRange(m_highlightPicture, r.s, r.e, kSpanLight);
                // The schedule is updated with the range AddRange returns, whereas erasing below
                // applies r itself.
                ApplyRange(&m_schedule, AddRange(m_spans.get(), r), m_granularity, true);
            } else {
                FillRange(m_normalPicture, r.s, r.e, kGround);
                FillRange(m_highlightPicture, r.s, r.e, kGround);
                EraseRange(m_spans.get(), r);
                ApplyRange(&m_schedule, r, m_granularity, false);
            }
        }
    }
    m_dragging = 0;
    // Needed when the bar has ended the drag itself: a real button release arriving later then
    // finds no pending press and edits nothing.
    m_pressPoint = CPoint(-1, -1);
    Invalidate();
    CStatic::OnLButtonUp(flags, point);
}
