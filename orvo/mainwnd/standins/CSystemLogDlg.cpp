/*
 * Registers the 682 by 88 log pane template for the constructor's id.
 */
#include "CSystemLogDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(StandInTemplate(CSystemLogDlg::IDD, 682, 88, 426));
} // namespace

CSystemLogDlg::CSystemLogDlg(CWnd* parent) : CStandInPanel(IDD, parent) {}
