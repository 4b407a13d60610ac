/*
 * Shows the recorded stretches of a search on a time line and lets the user choose a start time
 * and play from it. SetRecordSegments fills the line and sets m_hasSegments, which decides whether
 * Play does anything. A double click on the line goes through PlaceStart into the picker, and the
 * picker alone holds the chosen time. Play passes no time along, so the parent has to read it, for
 * instance with GetDate.
 */
#include "CSearchItemDlg.h"

#include <algorithm>
#include <ctime>

#include "ResultListLook.h"
#include "os/Clock.h"
#include "os/OsHelpers.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCSearchItemDlgTemplate =
    Dialog(CSearchItemDlg::IDD, 529, 416, WS_CHILD,
           {Static(IDC_TIMELINE, 0, 0, 529, 277, SS_NOTIFY),
            Static(IDC_TIMELINE_LABEL, 3, 400, 40, 9, TextId(376)),
            DateTime(IDC_TIMELINE_START, 48, 397, 100, 13, DTS_TIMEFORMAT | DTS_UPDOWN),
            Button(IDC_TIMELINE_PLAY, 500, 396, 24, 16)});
const DialogRegistrar kCSearchItemDlgRegistration(kCSearchItemDlgTemplate);

// Converts picker fields to seconds and is the counterpart of SystemTimeOf. struct tm counts years
// from 1900 and months from 0, so March 2024 becomes tm_year 124 and tm_mon 2. Milliseconds and
// the weekday are dropped.
int64_t SecondsOf(const SYSTEMTIME& t) {
    struct tm f {};
    f.tm_year = t.wYear - 1900;
    f.tm_mon = t.wMonth - 1;
    f.tm_mday = t.wDay;
    f.tm_hour = t.wHour;
    f.tm_min = t.wMinute;
    f.tm_sec = t.wSecond;
    return CalendarToSeconds(f);
}

SYSTEMTIME SystemTimeOf(int64_t seconds) {
    struct tm f {};
    SecondsToCalendar(seconds, &f);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(f.tm_year + 1900);
    t.wMonth = static_cast<WORD>(f.tm_mon + 1);
    t.wDay = static_cast<WORD>(f.tm_mday);
    t.wHour = static_cast<WORD>(f.tm_hour);
    t.wMinute = static_cast<WORD>(f.tm_min);
    t.wSecond = static_cast<WORD>(f.tm_sec);
    return t;
}
} // namespace

BEGIN_MESSAGE_MAP(CSearchItemDlg, CDialog)
ON_BN_CLICKED(IDC_TIMELINE_PLAY, &CSearchItemDlg::OnPlay)
ON_STN_DBLCLK(IDC_TIMELINE, &CSearchItemDlg::OnTimeLineDoubleClick)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CSearchItemDlg::CSearchItemDlg(CWnd* parent) : CDialog(IDD, parent) {}

CSearchItemDlg::~CSearchItemDlg() {
    // Done here so that the window goes while the controls bound to it still exist.
    if (m_hWnd)
        DestroyWindow();
}

void CSearchItemDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_TIMELINE, m_timeLine);
    DDX_Control(dx, IDC_TIMELINE_PLAY, m_play);
    DDX_Control(dx, IDC_TIMELINE_START, m_start);
}

BOOL CSearchItemDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(0xB4, 0xB4, 0xB4));
    m_play.SetWindowText(CString());
    m_play.SetBitmaps(237, RGB(255, 0, 255), 236, RGB(255, 0, 255));
    m_play.DrawBorder(FALSE);
    m_play.DrawTransparent();
    SetDlgItemText(IDC_TIMELINE_LABEL, LangText(376));
    m_start.SetFormat("yyyy-MM-dd   HH:mm:ss");
    // Today at 00:00:00, the day the calendar opens on (the PC's local date).
    const time_t seconds = static_cast<time_t>(platform::os::UtcMillis() / 1000);
    struct tm local {};
    localtime_r(&seconds, &local);
    // The time fields stay zero from this initialisation, which gives midnight.
    SYSTEMTIME today{};
    today.wYear = static_cast<WORD>(local.tm_year + 1900);
    today.wMonth = static_cast<WORD>(local.tm_mon + 1);
    today.wDay = static_cast<WORD>(local.tm_mday);
    m_start.SetTime(&today);
    return TRUE;
}

void CSearchItemDlg::OnCancel() {
    if (CWnd* main = GetParent())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

void CSearchItemDlg::SetTimeLineRows(uint16_t rows) {
    m_timeLine.SetRowCount(rows);
}

void CSearchItemDlg::SetRecordSegments(const RecordTimeItem* segments, int count) {
    // A null pointer forces the count to 0, and a negative count is raised to 0 below, so both
    // clear the line.
    if (!segments)
        count = 0;
    m_segments.assign(segments, segments + std::max(count, 0));
    // Without a window the segments and the flag are stored, but nothing is passed to the time
    // line.
    if (!m_timeLine.GetSafeHwnd()) {
        m_hasSegments = count > 0;
        return;
    }
    // The old segments are removed and the control hidden before the new ones go in, so it
    // reappears with the new set alone.
    m_timeLine.SetRecordSegments(nullptr, 0);
    m_timeLine.ShowWindow(SW_HIDE);
    m_timeLine.SetRecordSegments(segments, std::max(count, 0));
    m_timeLine.ShowWindow(SW_SHOW);
    m_hasSegments = count > 0;
    if (count > 0)
        m_firstDevice = segments[0].deviceNodeId;
}

int64_t CSearchItemDlg::GetDate() const {
    SYSTEMTIME t{};
    m_start.GetTime(&t);
    return SecondsOf(t);
}

// Changes the date but keeps the picker's time of day. With the picker at 2024-05-01 14:30:00, a
// time on 2024-05-03 gives 2024-05-03 14:30:00.
void CSearchItemDlg::SetDate(uint32_t time) {
    SYSTEMTIME day = SystemTimeOf(time), kept{};
    m_start.GetTime(&kept);
    day.wHour = kept.wHour;
    day.wMinute = kept.wMinute;
    day.wSecond = kept.wSecond;
    m_start.SetTime(&day);
}

// Hour and minute are clamped separately, so 25:10 becomes 23:10. The date stays and the seconds
// become 0.
void CSearchItemDlg::PlaceStart(int hour, int minute) {
    SYSTEMTIME t{};
    m_start.GetTime(&t);
    t.wHour = static_cast<WORD>(std::clamp(hour, 0, 23));
    t.wMinute = static_cast<WORD>(std::clamp(minute, 0, 59));
    t.wSecond = 0;
    m_start.SetTime(&t);
}

void CSearchItemDlg::OnTimeLineDoubleClick() {
    int hour = 0, minute = 0;
    m_timeLine.GetTimeAtCursor(&hour, &minute);
    // PlaceStart's clamp alone would turn 24:00 into 23:00, so the minute is set here too.
    if (hour >= 24) // past the right end: the last minute of the day
        hour = 23, minute = 59;
    // Left of the line the minute has to be reset as well; otherwise hour -1, minute 40 would
    // become 00:40.
    if (hour < 0)
        hour = 0, minute = 0;
    PlaceStart(hour, minute);
}

void CSearchItemDlg::OnPlay() {
    if (!m_hasSegments)
        return;
    if (CWnd* main = GetParent())
        main->SendMessage(WM_COMMAND, IDC_TIMELINE_PLAY, 0);
}

// The size arguments are ignored in favour of the current client area. The time line has a fixed
// size, while the controls below it are placed from the bottom edge.
void CSearchItemDlg::Relayout(int, int) {
    if (!GetSafeHwnd())
        return;
    CRect c, line, play, label, picker;
    GetClientRect(&c);
    m_timeLine.GetWindowRect(&line);
    ScreenToClient(&line);
    m_timeLine.MoveWindow(line.left, line.top, 794, 450);
    m_play.GetWindowRect(&play);
    m_play.SetWindowPos(nullptr, c.right - 4 - play.Width(), c.bottom - 6 - play.Height(), 0, 0,
                        SWP_NOSIZE | SWP_NOZORDER);
    CWnd* text = GetDlgItem(IDC_TIMELINE_LABEL);
    if (!text)
        return;
    text->GetWindowRect(&label);
    text->SetWindowPos(nullptr, c.left + 4, c.bottom - 6 - label.Height(), 0, 0,
                       SWP_NOSIZE | SWP_NOZORDER);
    // The picker is placed from the label's size and its top lies 4 pixels above the label's. With
    // a client bottom of 676 and a label 20 high, the label's top is 650 and the picker's 646.
    m_start.SetWindowPos(nullptr, c.left + label.Width() + 8, c.bottom - 10 - label.Height(), 0, 0,
                         SWP_NOSIZE | SWP_NOZORDER);
}

void CSearchItemDlg::OnPaint() {
    PaintPanelStrip(this, 0);
}

CBrush* CSearchItemDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    return PanelCtlColor(dc, kind, &m_brush);
}
