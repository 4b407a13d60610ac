/*
 * Registers the account editor's template at static initialization; its leave prompt mode is
 * OnHide.
 */
#include "CEditAccountDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCEditAccountDlgRegistration(DvrStandInTemplate(CEditAccountDlg::IDD, 574));
} // namespace

CEditAccountDlg::CEditAccountDlg(CWnd* parent)
    : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
