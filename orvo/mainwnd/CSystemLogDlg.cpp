#include "CSystemLogDlg.h"

#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
// 682 x 88 units: 1023 x 143 pixels, the docked pane. The list's place below the
// boxes stays; its size follows the pane (Relayout).
const DialogTemplate kDlg =
    Dialog(CSystemLogDlg::IDD, 682, 88, WS_POPUP,
           {Check(IDC_SYSLOG_MOTION, 6, 3, 70, 10), Check(IDC_SYSLOG_SENSOR, 80, 3, 70, 10),
            Check(IDC_SYSLOG_VIDEO_LOSS, 154, 3, 90, 10), Check(IDC_SYSLOG_OTHER, 248, 3, 80, 10),
            Button(IDC_SYSLOG_CLEAR, 633, 1, 40, 13, BS_OWNERDRAW),
            List(IDC_SYSLOG_LIST, 0, 15, 682, 73, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER)});
const DialogRegistrar kReg(kDlg);

const SystemPaneLayout kLayout{
    IDC_SYSLOG_LIST,
    {IDC_SYSLOG_MOTION, IDC_SYSLOG_SENSOR, IDC_SYSLOG_VIDEO_LOSS, IDC_SYSLOG_OTHER},
    {379, 380, 6, 434},
    IDC_SYSLOG_CLEAR,
    707,
    550};
} // namespace

BEGIN_MESSAGE_MAP(CSystemLogDlg, CSystemPaneDlg)
ON_CONTROL_RANGE(BN_CLICKED, IDC_SYSLOG_MOTION, IDC_SYSLOG_OTHER, &CSystemLogDlg::OnFilterClicked)
ON_BN_CLICKED(IDC_SYSLOG_CLEAR, &CSystemLogDlg::OnClear)
END_MESSAGE_MAP()

CSystemLogDlg::CSystemLogDlg(CWnd* parent) : CSystemPaneDlg(IDD, kLayout, parent) {}

void CSystemLogDlg::AddLog(int kind, int category, const CString& type, const CString& device,
                           const CString& channel, const CString& text) {
    if (kind != kAlarmKind)
        return;
    std::lock_guard<std::mutex> lock(m_addLock);
    InsertLine(category, type, device, channel, text);
}

void CSystemLogDlg::OnCancel() {
    if (CWnd* main = GetOwner())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}
