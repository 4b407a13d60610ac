/*
 * Sets up the system log pane from a static layout and lets AddLog pass on lines of the alarm kind
 * only.
 */
#include "CSystemLogDlg.h"

#include "platform/ui/DialogBuilders.h"

using platform::ui::DialogRegistrar;
using platform::ui::DialogTemplate;

namespace {
const SystemPaneLayout kSystemLogLayout{
    IDC_SYSLOG_LIST,
    {IDC_SYSLOG_MOTION, IDC_SYSLOG_SENSOR, IDC_SYSLOG_VIDEO_LOSS, IDC_SYSLOG_OTHER},
    {379, 380, 6, 434},
    IDC_SYSLOG_CLEAR,
    707,
    550};
const DialogTemplate kCSystemLogDlgTemplate =
    SystemPaneTemplate(CSystemLogDlg::IDD, kSystemLogLayout);
const DialogRegistrar kCSystemLogDlgRegistration(kCSystemLogDlgTemplate);
} // namespace

// The range covers every id from the motion box to the other box, so the filter boxes' ids have to
// stay between these two.
BEGIN_MESSAGE_MAP(CSystemLogDlg, CSystemPaneDlg)
ON_CONTROL_RANGE(BN_CLICKED, IDC_SYSLOG_MOTION, IDC_SYSLOG_OTHER, &CSystemLogDlg::OnFilterClicked)
ON_BN_CLICKED(IDC_SYSLOG_CLEAR, &CSystemLogDlg::OnClear)
END_MESSAGE_MAP()

CSystemLogDlg::CSystemLogDlg(CWnd* parent) : CSystemPaneDlg(IDD, kSystemLogLayout, parent) {}

void CSystemLogDlg::AddLog(int kind, int category, const CString& type, const CString& device,
                           const CString& channel, const CString& text) {
    if (kind != kAlarmKind)
        return;
    // Held during the whole insert, so calls that overlap add their lines one after another.
    std::lock_guard<std::mutex> lock(m_addLock);
    InsertLine(category, type, device, channel, text);
}

// The base class is not called, so Esc does not end this pane; the cancel is posted to the owner
// instead.
void CSystemLogDlg::OnCancel() {
    if (CWnd* main = GetOwner())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}
