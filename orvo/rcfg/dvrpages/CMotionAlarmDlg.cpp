#include "CMotionAlarmDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(DvrStandInTemplate(CMotionAlarmDlg::IDD, 427));
} // namespace

CMotionAlarmDlg::CMotionAlarmDlg(CWnd* parent)
    : CDvrStandInPage(IDD, LeavePrompt::ByFrame, parent) {}
