/*
 * Converts recordings into pixel spans per channel and paints them below a scale of two-hour
 * steps. SetRecordSegments does the conversion once, so painting only reads m_spans and
 * m_spanCount. SetRowCount is independent of it and limits what is drawn, not what is stored. In
 * the other direction, a mouse move turns the pointer's x into a time for the tool tip, which
 * SetUp has to create before PreTranslateMessage relays any moves to it.
 */
#include "CStaticList.h"

#include "orvo/engine/CLangTable.h"

#include <QImage>

#include <algorithm>

using namespace timeline;

namespace {
constexpr COLORREF kLabelGround = RGB(180, 180, 180);
constexpr COLORREF kLines = RGB(84, 84, 84);
constexpr COLORREF kTimeLineSpan = RGB(0, 128, 254);
constexpr int kTickHeight = 5;
} // namespace

BEGIN_MESSAGE_MAP(CStaticList, CStatic)
ON_WM_CREATE()
ON_WM_PAINT()
ON_WM_MOUSEMOVE()
END_MESSAGE_MAP()

CStaticList::CStaticList() = default;
CStaticList::~CStaticList() = default;

void CStaticList::SetUp() {
    m_rowLabel = CLangTable::Instance()->GetText(290);
    m_tipMade = m_tip.Create(this);
    m_tip.AddTool(this, "");
}

void CStaticList::PreSubclassWindow() {
    CStatic::PreSubclassWindow();
    SetUp();
}

int CStaticList::OnCreate(void* cs) {
    SetUp();
    return CStatic::OnCreate(cs);
}

BOOL CStaticList::PreTranslateMessage(MSG* msg) {
    if (m_tipMade && msg->message == WM_MOUSEMOVE)
        m_tip.RelayEvent(msg);
    return CStatic::PreTranslateMessage(msg);
}

void CStaticList::SetRowCount(uint16_t rows) {
    m_rowCount = rows;
    Invalidate();
}

void CStaticList::SetRecordSegments(const RecTimeEntry* items, int count) {
    // Resetting the counts is enough to empty the rows: old spans stay in the array, but the
    // drawing and GetSpan stop at the count.
    for (uint32_t& n : m_spanCount)
        n = 0;
    for (int i = 0; items && i < count; ++i) {
        const RecTimeEntry& r = items[i];
        // Channel numbers are zero-based row indices here; channel 0 is the row labelled 1.
        if (r.channelNumber >= static_cast<uint32_t>(kMaxRows))
            continue;
        uint32_t& n = m_spanCount[r.channelNumber];
        Span s;
        // The capacity is tested before the conversion. SpanOfRecording is also told whether the
        // row is still empty, so the order of the records matters, and a rejected record leaves
        // that flag true for the next one.
        if (n >= static_cast<uint32_t>(kMaxSpansPerRow) ||
            !SpanOfRecording(r.start, r.end, n == 0, &s))
            continue;
        m_spans[r.channelNumber][n++] = s;
    }
    if (m_hWnd)
        RedrawWindow(nullptr, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

uint32_t CStaticList::GetSpanCount(int row) const {
    return row >= 0 && row < kMaxRows ? m_spanCount[row] : 0;
}

Span CStaticList::GetSpan(int row, int i) const {
    // GetSpanCount gives 0 for a row out of range, so this one comparison covers both indices.
    if (i < 0 || static_cast<uint32_t>(i) >= GetSpanCount(row))
        return {};
    return m_spans[row][i];
}

void CStaticList::GetTimeAtCursor(int* hour, int* minute) {
    CPoint p = GetCursorPos();
    ScreenToClient(&p);
    TimeAtX(p.x, hour, minute);
}

void CStaticList::OnMouseMove(UINT flags, CPoint point) {
    CString text;
    // When no text results for this x, the tip keeps its previous one.
    if (TipTextAtX(point.x, &text)) {
        m_tipText = text;
        m_tip.UpdateTipText(text.c_str(), this);
    }
    CStatic::OnMouseMove(flags, point);
}

void CStaticList::OnPaint() {
    CPaintDC dc(this);
    Draw(dc);
}

void CStaticList::DrawSpans(CDC& dc, int row, int top, int bottom) {
    // The spans of a row as one picture: a full row holds 360 of them, and the line is
    // painted again as the pointer moves.
    if (m_spanCount[row] == 0 || bottom <= top)
        return;
    const int width = kDayEndX - kLabelWidth;
    QImage strip(width, bottom - top, QImage::Format_ARGB32_Premultiplied);
    // Transparent pixels let the row's ground show between the spans.
    strip.fill(Qt::transparent);
    auto* line = reinterpret_cast<QRgb*>(strip.scanLine(0));
    const QRgb blue =
        qRgb(GetRValue(kTimeLineSpan), GetGValue(kTimeLineSpan), GetBValue(kTimeLineSpan));
    for (uint32_t i = 0; i < m_spanCount[row]; ++i) {
        const Span& s = m_spans[row][i];
        // Clipped to the day's area, with x2 excluded: as the day begins at x = 70, a span from
        // 100 to 130 fills strip columns 30 to 59. Overlapping spans merely set the same pixels
        // again.
        for (int x = std::max(s.x1, kLabelWidth); x < std::min(s.x2, kDayEndX); ++x)
            line[x - kLabelWidth] = blue;
    }
    // All lines of the strip are alike, so the first is computed and the others are copies.
    for (int y = 1; y < strip.height(); ++y)
        std::copy(line, line + width, reinterpret_cast<QRgb*>(strip.scanLine(y)));
    dc.DrawImage(kLabelWidth, top, strip);
}

void CStaticList::Draw(CDC& dc) {
    CRect c;
    GetClientRect(&c);
    dc.FillSolidRect(c, GetSysColor(COLOR_BTNFACE));
    CPen line(PS_SOLID, 1, kLines);
    CPen* oldPen = dc.SelectObject(&line);
    dc.SetTextColor(RGB(0, 0, 0));
    dc.SetBkMode(TRANSPARENT);
    auto hline = [&](int x1, int x2, int y) {
        dc.MoveTo(x1, y);
        dc.LineTo(x2, y);
    };
    auto ticks = [&](int bottom) { // 13 ticks, one per scale label, ending at bottom
        for (int j = 0; j <= 12; ++j) {
            dc.MoveTo(kLabelWidth + kLabelStep * j, bottom - kTickHeight);
            dc.LineTo(kLabelWidth + kLabelStep * j, bottom);
        }
    };
    // Scale row: the labels of every second hour in grey cells.
    hline(10, kLabelWidth, kRowHeight - 1);
    // Cells overlap, each starting 32 pixels left of its tick and reaching a full step to the
    // right, so they must be painted from left to right. Label 12 reads 24:00 and belongs to x =
    // 790.
    for (int i = 0; i <= 12; ++i) {
        const int x = kLabelWidth + kLabelStep * i;
        CRect cell(x - 32, 0, x + kLabelStep, kRowHeight);
        if (i == 12)
            cell = CRect(x - 35, 0, x + kLabelStep, kRowHeight);
        dc.FillSolidRect(cell, kLabelGround);
        CString label;
        label.Format("%2d:00", 2 * i);
        dc.DrawText(label, &cell, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        hline(cell.left, cell.right, kRowHeight - 1);
    }
    // Follows the cells, whose fills would cover the ticks.
    ticks(kRowHeight - 1);
    // DrawSpans uses the row as an array index, so a larger device is cut to kMaxRows.
    const int rows = std::min<int>(m_rowCount, kMaxRows);
    for (int r = 0; r < rows; ++r) {
        // The scale takes the first band, which moves row 0 down by one kRowHeight.
        const int top = kRowHeight * (r + 1), bottom = kRowHeight * (r + 2);
        CRect label(0, top, kLabelWidth, bottom);
        dc.FillSolidRect(label, kLabelGround);
        CString text;
        text.Format("%s %2d", m_rowLabel.c_str(), r + 1);
        dc.DrawText(text, &label, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
        dc.MoveTo(kLabelWidth, top);
        dc.LineTo(kLabelWidth, bottom);
        hline(10, kDayEndX, top - 1);
        // The inset keeps the spans clear of the horizontal lines above and below.
        DrawSpans(dc, r, top + 2, bottom - 2);
        // These ticks stand in the bottom of the band above, so they are drawn over that row's
        // finished spans.
        ticks(top - 1);
    }
    // Closes the last row; with no rows it falls on the scale's own bottom line.
    const int last = kRowHeight * (rows + 1);
    hline(10, kDayEndX, last - 1);
    ticks(last - 1);
    dc.SelectObject(oldPen);
}
