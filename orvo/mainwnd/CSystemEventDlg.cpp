#include "CSystemEventDlg.h"

#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
// The same place and size as the log pane's template.
const DialogTemplate kDlg = Dialog(
    CSystemEventDlg::IDD, 682, 88, WS_POPUP,
    {Check(IDC_SYSEVENT_MOTION, 6, 3, 70, 10), Check(IDC_SYSEVENT_SENSOR, 80, 3, 70, 10),
     Check(IDC_SYSEVENT_SCHEDULE, 154, 3, 90, 10), Check(IDC_SYSEVENT_MANUAL, 248, 3, 80, 10),
     Button(IDC_SYSEVENT_CLEAR, 633, 1, 40, 13, BS_OWNERDRAW),
     List(IDC_SYSEVENT_LIST, 0, 15, 682, 73, LVS_REPORT | LVS_SHOWSELALWAYS | WS_BORDER)});
const DialogRegistrar kReg(kDlg);

const SystemPaneLayout kLayout{
    IDC_SYSEVENT_LIST,
    {IDC_SYSEVENT_MOTION, IDC_SYSEVENT_SENSOR, IDC_SYSEVENT_SCHEDULE, IDC_SYSEVENT_MANUAL},
    {424, 425, 423, 938},
    IDC_SYSEVENT_CLEAR,
    378,
    400};
} // namespace

BEGIN_MESSAGE_MAP(CSystemEventDlg, CSystemPaneDlg)
ON_CONTROL_RANGE(BN_CLICKED, IDC_SYSEVENT_SCHEDULE, IDC_SYSEVENT_SENSOR,
                 &CSystemEventDlg::OnFilterClicked)
ON_BN_CLICKED(IDC_SYSEVENT_CLEAR, &CSystemEventDlg::OnClear)
END_MESSAGE_MAP()

CSystemEventDlg::CSystemEventDlg(CWnd* parent) : CSystemPaneDlg(IDD, kLayout, parent) {}

void CSystemEventDlg::AddEvent(int kind, int category, const CString& type, const CString& device,
                               const CString& channel, const CString& text) {
    if (kind == kRecordKind)
        InsertLine(category, type, device, channel, text);
}
