#include "CMotionDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(DvrStandInTemplate(CMotionDlg::IDD, 427));
} // namespace

CMotionDlg::CMotionDlg(CWnd* parent) : CDvrStandInPage(IDD, LeavePrompt::OnHide, parent) {}
