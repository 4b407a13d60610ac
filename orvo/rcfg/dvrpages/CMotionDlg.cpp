/*
 * Registers the editor's template at static initialization; unlike CMotionAlarmDlg, it uses the
 * OnHide leave prompt.
 */
#include "CMotionDlg.h"

namespace {
const platform::ui::DialogRegistrar kCMotionDlgRegistration(DvrStandInTemplate(CMotionDlg::IDD,
                                                                               427));
} // namespace

CMotionDlg::CMotionDlg(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
