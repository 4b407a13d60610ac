/*
 * Registers the page's template at static initialization and selects the ByFrame leave prompt
 * instead of OnHide.
 */
#include "CMainMonitor.h"

namespace {
const platform::ui::DialogRegistrar kCMainMonitorRegistration(DvrStandInTemplate(CMainMonitor::IDD,
                                                                                 575));
} // namespace

CMainMonitor::CMainMonitor(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::ByFrame, parent) {}
