/*
 * Registers dialog template 374 during static initialisation, ready for the page's constructor.
 */
#include "CDSTDlg.h"

namespace {
const platform::ui::DialogRegistrar kCDSTDlgRegistration(DvrStandInTemplate(CDSTDlg::IDD, 467));
} // namespace

CDSTDlg::CDSTDlg(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
