#include "CDealAlarmDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCDealAlarmDlgRegistration(DvrStandInTemplate(CDealAlarmDlg::IDD, 426));
} // namespace

CDealAlarmDlg::CDealAlarmDlg(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
