/*
 * Registers the page's template at static initialization and, like CMotionAlarmDlg, selects the
 * ByFrame leave prompt.
 */
#include "CSensorAlarm.h"

namespace {
const platform::ui::DialogRegistrar kCSensorAlarmRegistration(DvrStandInTemplate(CSensorAlarm::IDD,
                                                                                 429));
} // namespace

CSensorAlarm::CSensorAlarm(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::ByFrame, parent) {}
