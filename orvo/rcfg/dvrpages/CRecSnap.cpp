/*
 * Registers the template at static initialization and selects the OnHide prompt.
 */
#include "CRecSnap.h"

namespace {
const platform::ui::DialogRegistrar kCRecSnapRegistration(DvrStandInTemplate(CRecSnap::IDD, 974));
} // namespace

CRecSnap::CRecSnap(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
