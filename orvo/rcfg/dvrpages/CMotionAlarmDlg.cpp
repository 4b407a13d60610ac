/*
 * Registers the page's template at static initialization; its leave prompt mode is ByFrame.
 */
#include "CMotionAlarmDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCMotionAlarmDlgRegistration(DvrStandInTemplate(CMotionAlarmDlg::IDD, 427));
} // namespace

CMotionAlarmDlg::CMotionAlarmDlg(CWnd* parent)
    : CDvrStandInPage(IDD, LeavePrompt::ByFrame, parent) {}
