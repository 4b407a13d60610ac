/*
 * Registers the template at static initialization; the base gets the OnHide prompt.
 */
#include "CNetworkStatus.h"

namespace {
const platform::ui::DialogRegistrar
    kCNetworkStatusRegistration(DvrStandInTemplate(CNetworkStatus::IDD, 572));
} // namespace

CNetworkStatus::CNetworkStatus(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
