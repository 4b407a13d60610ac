/*
 * Registers the template for the page's IDD at static initialization and selects the OnHide leave
 * prompt.
 */
#include "CVideoLoss.h"

namespace {
const platform::ui::DialogRegistrar kCVideoLossRegistration(DvrStandInTemplate(CVideoLoss::IDD,
                                                                               433));
} // namespace

CVideoLoss::CVideoLoss(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
