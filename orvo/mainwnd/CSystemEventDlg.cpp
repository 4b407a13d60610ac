/*
 * Sets up the system event pane: a static layout and template describe it, and AddEvent passes
 * lines of one kind on to the base pane.
 */
#include "CSystemEventDlg.h"

#include "platform/ui/DialogBuilders.h"

using platform::ui::DialogRegistrar;
using platform::ui::DialogTemplate;

namespace {
// Declared before the template that is built from it, since statics in one file are initialised
// from top to bottom.
const SystemPaneLayout kLayout{
    IDC_SYSEVENT_LIST,
    {IDC_SYSEVENT_MOTION, IDC_SYSEVENT_SENSOR, IDC_SYSEVENT_SCHEDULE, IDC_SYSEVENT_MANUAL},
    {424, 425, 423, 938},
    IDC_SYSEVENT_CLEAR,
    378,
    400};
const DialogTemplate kCSystemEventDlgTemplate = SystemPaneTemplate(CSystemEventDlg::IDD, kLayout);
const DialogRegistrar kCSystemEventDlgRegistration(kCSystemEventDlgTemplate);
} // namespace

// The range goes by id, 1087 to 1090, and so takes in all four filter boxes.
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
