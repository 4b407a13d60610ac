/*
 * Registers dialog template 675 during static initialisation, ready for the editor's constructor.
 */
#include "CCoverDlg.h"

namespace {
const platform::ui::DialogRegistrar kCCoverDlgRegistration(DvrStandInTemplate(CCoverDlg::IDD, 578));
} // namespace

CCoverDlg::CCoverDlg(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
