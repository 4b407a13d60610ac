/*
 * Registers the template at static initialization; leave prompt is OnHide.
 */
#include "CSpot.h"

namespace {
const platform::ui::DialogRegistrar kCSpotRegistration(DvrStandInTemplate(CSpot::IDD, 576));
} // namespace

CSpot::CSpot(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
