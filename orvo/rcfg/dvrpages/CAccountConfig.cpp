/*
 * Registers dialog template 406 during static initialisation, ready for the page's constructor.
 */
#include "CAccountConfig.h"

namespace {
const platform::ui::DialogRegistrar
    kCAccountConfigRegistration(DvrStandInTemplate(CAccountConfig::IDD, 573));
} // namespace

CAccountConfig::CAccountConfig(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
