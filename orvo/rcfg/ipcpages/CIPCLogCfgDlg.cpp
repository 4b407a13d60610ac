#include "CIPCLogCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(IpcStandInTemplate(CIPCLogCfgDlg::IDD, 353));
} // namespace

CIPCLogCfgDlg::CIPCLogCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 0, parent) {}
