#include "CVideoLoss.h"

namespace {
const platform::ui::DialogRegistrar kReg(DvrStandInTemplate(CVideoLoss::IDD, 433));
} // namespace

CVideoLoss::CVideoLoss(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
