/*
 * Registers the template under this page's IDD at static initialization and hands OnHide to the
 * base class.
 */
#include "COtherAlarm.h"

namespace {
const platform::ui::DialogRegistrar kCOtherAlarmRegistration(DvrStandInTemplate(COtherAlarm::IDD,
                                                                                434));
} // namespace

COtherAlarm::COtherAlarm(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
