/*
 * Registers a dialog template and fills its controls with fixed sample data, so that a known state
 * is there once the dialog opens. Controls that sit on template items are attached in
 * DoDataExchange; the calendar and the scroll bar with its text window are created by hand in
 * OnInitDialog. The text window keeps the scroll position and repaints from it, and it and the
 * painted bar point at each other.
 */
#include "CViewControlsHostDlg.h"

#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
// Pixel places in dialog units (1 unit: 1.5 pixels across, 1.625 down).
constexpr int X(int px) {
    // Rounds up, so the units cover at least the pixels asked for: X(10) is 22 / 3 = 7 units, or
    // 10.5 pixels.
    return (px * 2 + 2) / 3;
}
constexpr int Y(int px) {
    // Rounds up as well: Y(24) is 204 / 13 = 15 units, or 24.375 pixels.
    return (px * 8 + 12) / 13;
}
const DialogTemplate kCViewControlsHostDlgTemplate =
    Dialog(CViewControlsHostDlg::IDD, X(990), Y(610), WS_POPUP | WS_CAPTION | WS_SYSMENU,
           "Controls of the later views",
           {Static(2001, X(10), Y(6), X(300), Y(16), "Record time line"),
            Static(IDC_HOST_TIMELINE, X(10), Y(24), X(800), Y(115), SS_NOTIFY),
            Static(2002, X(10), Y(150), X(300), Y(16), "Schedule bar: drag to add or erase"),
            Static(IDC_HOST_SCHEDULE, X(10), Y(170), X(386), Y(30), SS_NOTIFY),
            Check(IDC_HOST_ERASE, X(410), Y(175), X(80), Y(20), "Erase"),
            Static(2003, X(10), Y(212), X(300), Y(16), "Channel combo grid"),
            Static(IDC_HOST_COMBOS, X(10), Y(230), X(300), Y(200)),
            Static(2004, X(330), Y(212), X(300), Y(16), "Channel check grid"),
            Static(IDC_HOST_CHECKS, X(330), Y(230), X(400), Y(100)),
            Static(2007, X(330), Y(340), X(300), Y(16), "Trigger list"),
            List(IDC_HOST_TRIGGERS, X(330), Y(358), X(400), Y(246), LVS_REPORT | WS_VSCROLL),
            Static(2005, X(750), Y(150), X(230), Y(16), "Calendar"),
            Static(IDC_HOST_STATUS, X(750), Y(345), X(230), Y(16), ""),
            Static(2006, X(750), Y(368), X(230), Y(16), "Painted scroll bar")});
// Must stay below the template: namespace-scope objects of one file are initialised in the order
// of their definitions.
const DialogRegistrar kCViewControlsHostDlgRegistration(kCViewControlsHostDlgTemplate);
constexpr int kLineHeight = 18;
} // namespace

BEGIN_MESSAGE_MAP(CScrollOwner, CWnd)
ON_WM_PAINT()
ON_WM_VSCROLL()
ON_MESSAGE(WM_VSCROLLBAR_MOVED, &CScrollOwner::OnBarMoved)
END_MESSAGE_MAP()

void CScrollOwner::OnPaint() {
    CPaintDC dc(this);
    CRect c;
    GetClientRect(&c);
    dc.FillSolidRect(c, RGB(236, 236, 236));
    dc.SetBkMode(TRANSPARENT);
    const int first = GetScrollPos(SB_VERT);
    // A line that is only partly visible is drawn too: at a height of 200, i runs to 11, since 11
    // * 18 = 198.
    for (int i = 0; i * kLineHeight < c.Height(); ++i) {
        CString text;
        text.Format("Line %d", first + i + 1);
        CRect r(6, i * kLineHeight, c.right, (i + 1) * kLineHeight);
        dc.DrawText(text, &r, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

void CScrollOwner::OnVScroll(UINT code, UINT pos, CWnd*) {
    // Indexed by the scroll code: SB_LINEUP is 0, SB_LINEDOWN 1, SB_PAGEUP 2 and SB_PAGEDOWN 3, so
    // a page down adds 10. Other codes, apart from SB_THUMBTRACK, leave the position alone.
    static const int steps[] = {-1, 1, -10, 10};
    if (code <= SB_PAGEDOWN)
        SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + steps[code]);
    else if (code == SB_THUMBTRACK)
        SetScrollPos(SB_VERT, static_cast<int>(pos));
    Invalidate();
}

LRESULT CScrollOwner::OnBarMoved(WPARAM, LPARAM) {
    ++m_releases;
    return 0;
}

BEGIN_MESSAGE_MAP(CViewControlsHostDlg, CDialog)
ON_MESSAGE(WM_CALENDAR_CHANGED, &CViewControlsHostDlg::OnCalendarChanged)
ON_BN_CLICKED(IDC_HOST_ERASE, &CViewControlsHostDlg::OnEraseClicked)
END_MESSAGE_MAP()

void CViewControlsHostDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_HOST_TIMELINE, m_timeLine);
    DDX_Control(dx, IDC_HOST_SCHEDULE, m_schedule);
    DDX_Control(dx, IDC_HOST_COMBOS, m_combos);
    DDX_Control(dx, IDC_HOST_CHECKS, m_checks);
    DDX_Control(dx, IDC_HOST_TRIGGERS, m_triggers);
}

BOOL CViewControlsHostDlg::OnInitDialog() {
    // Runs DoDataExchange, which ties the members to their windows; the calls below need that
    // done.
    CDialog::OnInitDialog();
    m_timeLine.SetRowCount(4);
    m_combos.SetLayout(4, 4);
    m_combos.SetChannelCount(16);
    for (int i = 0; i < 16; ++i)
        m_combos.SetCurSel(i + 1, i);
    m_checks.SetLayout(3, 10);
    m_triggers.Init(16, {"Channel", "Action", "Number"});
    std::vector<CString> presets, cruises, tracks;
    for (int i = 1; i <= 8; ++i) {
        CString t;
        t.Format("%d", i);
        presets.push_back(t);
        if (i <= 4)
            cruises.push_back(t);
        if (i <= 2)
            tracks.push_back(t);
    }
    m_triggers.SetOptionLists({"None", "Preset", "Cruise", "Track"}, presets, cruises, tracks);
    m_triggers.m_disabledRow = 2;
    // The remainders vary the rows: row 5 gets 1 and 2, and a pair comes back only after 12 rows.
    for (uint32_t r = 0; r < 16; ++r) {
        m_triggers.SetValue(r, 2, r % 4);
        m_triggers.SetValue(r, 3, r % 3);
    }
    m_triggers.ScrollEditors();
    // The calendar reports to its parent's parent, so this panel between them is what lets the
    // dialog receive WM_CALENDAR_CHANGED. The rectangles from here on are pixels and do not go
    // through X and Y.
    m_calendarPanel.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(745, 170, 980, 340), this,
                             2010);
    m_calendar.Create(POINT{5, 0}, &m_calendarPanel);
    m_calendar.ShowWindow(SW_SHOW);
    m_owner.CreateEx(WS_EX_CLIENTEDGE, nullptr, "", WS_CHILD | WS_VISIBLE,
                     CRect(750, 388, 930, 604), this, 2011);
    m_owner.SetScrollRange(SB_VERT, 0, 300);
    m_scrollBar.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(930, 388, 946, 604), this,
                       2012);
    // The range and both links are set before UpdateThumb is called. Neither pointer owns its
    // window; both windows are members of the dialog.
    m_scrollBar.m_owner = &m_owner;
    m_owner.m_bar = &m_scrollBar;
    m_scrollBar.UpdateThumb();
    return TRUE;
}

LRESULT CViewControlsHostDlg::OnCalendarChanged(WPARAM, LPARAM) {
    int y = 0, m = 0, d = 0;
    CString text;
    // Without a clicked date the text stays empty and so clears the status line; 5 June 2011 gives
    // "Picked 2011-06-05".
    if (m_calendar.GetClickedDate(&y, &m, &d) > 0)
        text.Format("Picked %04d-%02d-%02d", y, m, d);
    SetDlgItemText(IDC_HOST_STATUS, text);
    return 0;
}

void CViewControlsHostDlg::OnEraseClicked() {
    m_schedule.EraseMode = IsDlgButtonChecked(IDC_HOST_ERASE) ? 1 : 0;
}
