#include "CIPCMotionDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(IpcStandInTemplate(CIPCMotionDlg::IDD, 379));
} // namespace

CIPCMotionDlg::CIPCMotionDlg(CWnd* parent) : CIpcStandInPage(IDD, 408, parent) {}
