/*
 * Registers the page's template at static initialization and passes OnHide to the base class.
 */
#include "CSystemConfigDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCSystemConfigDlgRegistration(DvrStandInTemplate(CSystemConfigDlg::IDD, 449));
} // namespace

CSystemConfigDlg::CSystemConfigDlg(CWnd* parent)
    : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
