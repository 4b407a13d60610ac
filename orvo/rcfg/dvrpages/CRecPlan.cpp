/*
 * Static initialization registers the template; the leave prompt is OnHide.
 */
#include "CRecPlan.h"

namespace {
const platform::ui::DialogRegistrar kCRecPlanRegistration(DvrStandInTemplate(CRecPlan::IDD, 422));
} // namespace

CRecPlan::CRecPlan(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
