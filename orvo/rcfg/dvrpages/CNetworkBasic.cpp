/*
 * Static initialization registers the template under IDD; the leave prompt is OnHide.
 */
#include "CNetworkBasic.h"

namespace {
const platform::ui::DialogRegistrar
    kCNetworkBasicRegistration(DvrStandInTemplate(CNetworkBasic::IDD, 438));
} // namespace

CNetworkBasic::CNetworkBasic(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
