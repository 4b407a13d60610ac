/*
 * Registers dialog template 410 during static initialisation, ready for the page's constructor.
 */
#include "CCoverSetupDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCCoverSetupDlgRegistration(DvrStandInTemplate(CCoverSetupDlg::IDD, 578));
} // namespace

CCoverSetupDlg::CCoverSetupDlg(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
