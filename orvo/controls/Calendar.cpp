/*
 * Draws a month grid inside one child window and tells the window two levels up when the shown
 * month or chosen day changes. The selection is kept as a click point, not a date; DayAtPoint
 * turns it into a day number for the shown month whenever it is painted or asked for. The handlers
 * update the month or the point, redraw the grid and then post a message that carries no date, so
 * the receiver reads it back through the getters. The posted fields hold what was last announced,
 * so some handlers can skip a repeat.
 */
#include "Calendar.h"

#include <ctime>

#include "CalendarMath.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/os/Clock.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CPen.h"

using namespace calendar;

namespace {
constexpr COLORREF kWeekdayGround = RGB(50, 50, 50);
constexpr COLORREF kGridGround = RGB(180, 180, 180);
constexpr COLORREF kSelected = RGB(128, 255, 128);
constexpr COLORREF kMarked = RGB(255, 128, 0);
const CRect kWeekdayRect(-5, 30, 222, 50);
// Six rows of 19 pixels (164 - 50 = 114), enough for the longest case: a 31-day month starting on
// Saturday needs 6 + 31 = 37 cells.
const CRect kDaysRect(-5, 50, 222, 164);
} // namespace

// The command numbers are the child ids less 3 * 65536, for example 200001 - 196608 = 3393; a
// changed id constant needs its entry here changed too.
BEGIN_MESSAGE_MAP(Calendar, CWnd)
ON_WM_PAINT()
ON_WM_LBUTTONDOWN()
ON_COMMAND(3393, &Calendar::OnPrevMonth)
ON_COMMAND(3394, &Calendar::OnNextMonth)
ON_CBN_SELCHANGE(3397, &Calendar::OnMonthSelChange)
ON_WM_VSCROLL()
END_MESSAGE_MAP()

Calendar::Calendar() = default;
Calendar::~Calendar() = default;

BOOL Calendar::Create(const POINT& topLeft, CWnd* pParent) {
    // SS_NOTIFY makes the static take mouse clicks; without it they would fall through to the
    // parent and OnLButtonDown would not run.
    if (!CWnd::CreateEx(0, "Static", "", WS_CHILD | WS_DLGFRAME | SS_NOTIFY,
                        CRect(topLeft.x, topLeft.y, topLeft.x + kWidth, topLeft.y + kHeight),
                        pParent, kWindowId))
        return FALSE;
    m_owner = pParent;
    CLangTable* lang = CLangTable::Instance();
    m_prevButton.Create("<<", WS_CHILD | WS_VISIBLE, CRect(10, 5, 30, 25), this, kPrevId);
    m_nextButton.Create(">>", WS_CHILD | WS_VISIBLE, CRect(190, 5, 210, 25), this, kNextId);
    m_monthCombo.Create("ComboBox", "", WS_CHILD | WS_VISIBLE | WS_VSCROLL | CBS_DROPDOWNLIST,
                        CRect(40, 3, 95, 300), this, kMonthComboId);
    for (int i = 0; i < 12; ++i)
        m_monthCombo.AddString(lang->GetText(389 + i).c_str());
    m_yearEdit.CreateEx(WS_EX_CLIENTEDGE, "Edit", "", WS_CHILD | WS_VISIBLE | ES_NUMBER,
                        CRect(100, 6, 150, 26), this, kYearEditId);
    m_yearSpin.Create("msctls_updown32", "", WS_CHILD | WS_VISIBLE, CRect(150, 6, 190, 26), this,
                      kYearSpinId);
    // The lower limit matters: WeekdayOfFirst counts days from 1900 and does not count back for
    // earlier years.
    m_yearSpin.SetRange32(1900, 3000);
    for (int i = 0; i < 7; ++i)
        m_weekdayNames[i] = lang->GetText(382 + i);
    // A 16-pixel cell height (the layer's font heights are character heights: 14).
    m_weekdayFont.CreateFont(-14, 0, 0, 0, 600, 0, 0, 0, 0, 0, 0, 0, 0, "Arial");

    // Searches use the PC's local day bounds, so the calendar opens on the local date.
    const time_t now = static_cast<time_t>(platform::os::UtcMillis() / 1000);
    struct tm local = {};
    localtime_r(&now, &local);
    m_today = local.tm_mday;
    ShowMonth(local.tm_year + 1900, local.tm_mon + 1);
    int column = 0, row = 0;
    CellOfDay(m_today, FirstWeekday(), &column, &row);
    // Acts as a click in the middle of today's cell. With the first on Wednesday (3), the 15th is
    // column 3, row 2, so the point is (105, 97), which DayAtPoint reads back as 15.
    m_clickPoint = CPoint(column * kCellWidth + kCellWidth / 2, kGridTop + row * kCellHeight + 9);
    m_postedYear = m_year;
    m_postedMonth = m_month;
    m_postedDay = m_today;
    return TRUE;
}

int Calendar::FirstWeekday() const {
    return WeekdayOfFirst(m_year, m_month);
}

// Sets the month and brings the combo, edit and spin into line, so those controls must exist by
// now. It neither redraws nor posts; the month buttons do that after it.
void Calendar::ShowMonth(int year, int month) {
    m_year = year;
    m_month = month;
    m_monthCombo.SetCurSel(month - 1);
    CString text;
    text.Format("%d", year);
    m_yearEdit.SetWindowText(text);
    m_yearSpin.SetPos32(year);
}

void Calendar::PostChanged() {
    // The message is posted, not sent, so the receiver runs after the calling handler has finished
    // updating the posted fields.
    CWnd* target = m_owner ? m_owner->GetParent() : nullptr;
    if (target)
        target->PostMessage(WM_CALENDAR_CHANGED, 0, 0);
}

void Calendar::RedrawGrid() {
    RedrawWindow(&kDaysRect, nullptr, RDW_INVALIDATE | RDW_ERASE | RDW_UPDATENOW);
}

int Calendar::SetMarkedDays(const uint32_t* monthMasks, int monthCount, int firstYear,
                            int firstMonth) {
    if (monthCount <= 0 || !monthMasks)
        m_monthMasks.clear();
    else
        m_monthMasks.assign(monthMasks, monthMasks + monthCount);
    m_firstYear = firstYear;
    m_firstMonth = firstMonth;
    RedrawWindow();
    return monthCount;
}

bool Calendar::IsDayMarked(int day) const {
    return IsMarked(m_monthMasks.data(), static_cast<int>(m_monthMasks.size()), m_firstYear,
                    m_firstMonth, m_year, m_month, day);
}

int Calendar::GetClickedDate(int* year, int* month, int* day) const {
    // The click point outlives a month change, so the same cell can come to mean another day or a
    // blank one; callers must compare the result with the month's length.
    const auto d = DayAtPoint(m_clickPoint.x, m_clickPoint.y, FirstWeekday());
    if (!d)
        return -1;
    if (year)
        *year = m_year;
    if (month)
        *month = m_month;
    if (day)
        *day = *d;
    return *d;
}

void Calendar::OnPaint() {
    CPaintDC dc(this);
    dc.SetBkMode(TRANSPARENT);
    // Weekday row.
    dc.FillSolidRect(kWeekdayRect, kWeekdayGround);
    CFont* oldFont = dc.SelectObject(&m_weekdayFont);
    dc.SetTextColor(RGB(255, 255, 255));
    for (int i = 0; i < 7; ++i) {
        const int x = 10 + 31 * i;
        CRect r(x - 15, 30, x + 15, 50);
        dc.DrawText(m_weekdayNames[i], &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
    dc.SelectObject(oldFont);
    // Header strip.
    CBitmap header;
    if (header.LoadBitmap(kBmpCalendarHeader)) {
        for (int x : {-5, 95, 195})
            dc.DrawImage(x, 0, *header.Image());
    }
    // Day grid.
    dc.FillSolidRect(kDaysRect, kGridGround);
    const int w = FirstWeekday();
    const int length = DaysInMonth(m_year, m_month);
    const auto selected = DayAtPoint(m_clickPoint.x, m_clickPoint.y, w);
    // Painted before the numbers so that the day's text lies on top of the green fill; a blank
    // cell gets no frame.
    if (selected && *selected >= 1 && *selected <= length) {
        int left = 0, top = 0;
        CellCorner(m_clickPoint.x, m_clickPoint.y, &left, &top);
        CBrush fill(kSelected);
        CPen frame(PS_SOLID, 1, RGB(0, 0, 0));
        CBrush* oldBrush = dc.SelectObject(&fill);
        CPen* oldPen = dc.SelectObject(&frame);
        dc.Rectangle(left, top, left + kCellWidth, top + kCellHeight);
        // Both old objects go back into the dc before fill and frame are destroyed at the end of
        // this block.
        dc.SelectObject(oldPen);
        dc.SelectObject(oldBrush);
    }
    for (int d = 1; d <= length; ++d) {
        int column = 0, row = 0;
        CellOfDay(d, w, &column, &row);
        CString text;
        text.Format("%d", d);
        dc.SetTextColor(IsDayMarked(d) ? kMarked : RGB(0, 0, 0));
        const int x = kCellWidth * column + kCellWidth / 2, y = kGridTop + kCellHeight * row;
        CRect r(x - kCellWidth / 2, y, x + kCellWidth / 2, y + kCellHeight);
        dc.DrawText(text, &r, DT_CENTER | DT_SINGLELINE | DT_VCENTER);
    }
}

void Calendar::OnLButtonDown(UINT flags, CPoint point) {
    const CPoint old = m_clickPoint;
    // The new point is tried first; a press on a blank cell or right of the grid puts the old one
    // back, so the selection stays where it was.
    m_clickPoint = point;
    RedrawGrid();
    const auto day = DayAtPoint(point.x, point.y, FirstWeekday());
    if (!day || *day < 1 || *day > DaysInMonth(m_year, m_month)) {
        m_clickPoint = old;
        RedrawGrid();
    } else if (*day != m_postedDay) {
        PostChanged();
        m_postedDay = *day;
    }
    CWnd::OnLButtonDown(flags, point);
}

void Calendar::OnNextMonth() {
    if (m_month == 12)
        ShowMonth(m_year + 1, 1);
    else
        ShowMonth(m_year, m_month + 1);
    RedrawGrid();
    PostChanged();
    m_postedYear = m_year;
    m_postedMonth = m_month;
}

void Calendar::OnPrevMonth() {
    if (m_month == 1)
        ShowMonth(m_year - 1, 12);
    else
        ShowMonth(m_year, m_month - 1);
    RedrawGrid();
    PostChanged();
    m_postedYear = m_year;
    m_postedMonth = m_month;
}

void Calendar::OnMonthSelChange() {
    const int sel = m_monthCombo.GetCurSel();
    if (sel < 0)
        return;
    // The combo already shows the choice, so only the field changes; index 0 is January.
    m_month = sel + 1;
    RedrawGrid();
    if (m_month != m_postedMonth) {
        PostChanged();
        m_postedMonth = m_month;
    }
}

void Calendar::OnVScroll(UINT code, UINT pos, CWnd* bar) {
    if (bar && static_cast<UINT>(bar->GetDlgCtrlID()) == kYearSpinId) {
        // The year goes from the spin into the edit and back as text, so the field matches what
        // the edit shows.
        CString text;
        text.Format("%d", m_yearSpin.GetPos32());
        m_yearEdit.SetWindowText(text);
        CString back;
        m_yearEdit.GetWindowText(back);
        m_year = std::atoi(back.c_str());
        RedrawGrid();
        PostChanged();
        m_postedYear = m_year;
    }
    CWnd::OnVScroll(code, pos, bar);
}
