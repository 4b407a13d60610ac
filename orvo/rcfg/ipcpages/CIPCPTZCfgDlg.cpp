#include "CIPCPTZCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(IpcStandInTemplate(CIPCPTZCfgDlg::IDD, 967));
} // namespace

CIPCPTZCfgDlg::CIPCPTZCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 16, parent) {}
