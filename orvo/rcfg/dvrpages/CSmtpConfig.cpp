/*
 * Static initialization registers the template under the page's IDD; the constructor selects the
 * OnHide leave prompt.
 */
#include "CSmtpConfig.h"

namespace {
const platform::ui::DialogRegistrar kCSmtpConfigRegistration(DvrStandInTemplate(CSmtpConfig::IDD,
                                                                                581));
} // namespace

CSmtpConfig::CSmtpConfig(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
