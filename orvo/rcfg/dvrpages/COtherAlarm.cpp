#include "COtherAlarm.h"

namespace {
const platform::ui::DialogRegistrar kReg(DvrStandInTemplate(COtherAlarm::IDD, 434));
} // namespace

COtherAlarm::COtherAlarm(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
