/*
 * Registers dialog template 396 during static initialisation; the stream mode and device model are
 * set later by the caller.
 */
#include "CCodeConfig.h"

namespace {
const platform::ui::DialogRegistrar kCCodeConfigRegistration(DvrStandInTemplate(CCodeConfig::IDD,
                                                                                554));
} // namespace

CCodeConfig::CCodeConfig(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
