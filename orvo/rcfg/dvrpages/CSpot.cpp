#include "CSpot.h"

namespace {
const platform::ui::DialogRegistrar kReg(DvrStandInTemplate(CSpot::IDD, 576));
} // namespace

CSpot::CSpot(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
