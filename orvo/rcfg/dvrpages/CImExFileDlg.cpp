/*
 * Registers the template for this page's IDD during static initialization and passes OnHide to the
 * base.
 */
#include "CImExFileDlg.h"

namespace {
const platform::ui::DialogRegistrar kCImExFileDlgRegistration(DvrStandInTemplate(CImExFileDlg::IDD,
                                                                                 279));
} // namespace

CImExFileDlg::CImExFileDlg(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
