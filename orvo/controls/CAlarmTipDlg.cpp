/*
 * Collects alarm lines in a static control, whose text is the only store of the messages.
 * AddMessage reads that text back and writes it again with the new line on top. The mode given to
 * ShowTip decides how the tip ends: through the timer or a close, both of which lead to Free, or,
 * in mode 1, by a close that only hides it.
 */
#include "CAlarmTipDlg.h"

#include <ctime>

#include "orvo/engine/CLangTable.h"
#include "os/Clock.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCAlarmTipDlgTemplate =
    Dialog(CAlarmTipDlg::IDD, 210, 86, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
           {Static(IDC_ALARM_TIP_TEXT, 7, 6, 196, 64, SS_LEFT),
            Check(IDC_ALARM_TIP_CHECK, 7, 76, 48, 10, BS_AUTOCHECKBOX)});
const DialogRegistrar kCAlarmTipDlgRegistration(kCAlarmTipDlgTemplate);

// Whole seconds are enough for the stamp, so the microseconds are cut off by the division: 5999999
// gives 5. The formatted text has 19 characters for a four-digit year and fits the buffer with its
// end mark.
CString LocalTimeStamp() {
    const time_t now = static_cast<time_t>(platform::os::UtcMicros() / 1000000);
    tm local{};
    localtime_r(&now, &local);
    char text[32];
    strftime(text, sizeof text, "%Y-%m-%d %H:%M:%S", &local);
    return text;
}
} // namespace

BEGIN_MESSAGE_MAP(CAlarmTipDlg, CMyDialog)
ON_WM_TIMER()
ON_WM_CLOSE()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAlarmTipDlg::CAlarmTipDlg(CWnd* parent) : CMyDialog(IDD, parent) {}

BOOL CAlarmTipDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    SetWindowPos(&CWnd::wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    SetWindowText(CLangTable::Instance()->GetText(712));
    // Only the tool-window style stays (no task-bar button); the top-most band is a
    // placement, which a change of extended style does not take back.
    ModifyStyleEx(GetExStyle() & ~(WS_EX_TOOLWINDOW | WS_EX_TOPMOST), WS_EX_TOOLWINDOW);
    if (CWnd* unused = GetDlgItem(IDC_ALARM_TIP_CHECK))
        unused->ShowWindow(SW_HIDE);
    // The flags make the call ignore position, size and order, so it only hides the window until
    // ShowTip.
    SetWindowPos(nullptr, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE | SWP_NOZORDER | SWP_HIDEWINDOW);
    return TRUE;
}

void CAlarmTipDlg::ShowTip(int owner, int mode) {
    m_owner = owner;
    m_mode = mode;
    if (mode != 1) {
        // Setting the timer again restarts the 10 s.
        m_timerFlags = kTimerRunning;
        SetTimer(kHideTimer, kHideAfterMs);
    } else {
        // A timer left from an earlier timed showing would otherwise free a tip that must now
        // stay.
        if (m_timerFlags & kTimerRunning)
            KillTimer(kHideTimer);
        m_timerFlags = 0;
    }
    ShowWindow(SW_SHOW);
}

// With "A" shown, adding "B" gives B's stamped line, an empty line, then A's. The text grows until
// Free empties it.
void CAlarmTipDlg::AddMessage(const CString& text) {
    CString line = LocalTimeStamp() + "\t" + text;
    const CString old = GetText();
    if (!old.empty())
        line += "\n\n" + old;
    SetDlgItemText(IDC_ALARM_TIP_TEXT, line);
}

CString CAlarmTipDlg::GetText() const {
    CString text;
    GetDlgItemText(IDC_ALARM_TIP_TEXT, text);
    return text;
}

void CAlarmTipDlg::Free() {
    ShowWindow(SW_HIDE);
    m_owner = -1;
    SetDlgItemText(IDC_ALARM_TIP_TEXT, "");
}

void CAlarmTipDlg::OnTimer(UINT_PTR id) {
    // A window timer repeats until killed; this makes it fire once per ShowTip.
    KillTimer(id);
    m_timerFlags = 0;
    if (id == kHideTimer)
        Free();
    CMyDialog::OnTimer(id);
}

void CAlarmTipDlg::OnClose() {
    if (m_mode != 1) {
        // The timer goes before Free, so it cannot fire later on a tip that has been given a new
        // owner.
        if (m_timerFlags & kTimerRunning) {
            m_timerFlags = 0;
            KillTimer(kHideTimer);
        }
        Free();
    } else {
        ShowWindow(SW_HIDE);
    }
}

CBrush* CAlarmTipDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    CBrush* brush = CMyDialog::OnCtlColor(dc, wnd, kind);
    if (wnd && wnd->GetDlgCtrlID() == IDC_ALARM_TIP_TEXT)
        dc->SetTextColor(kTextColor);
    return brush;
}
