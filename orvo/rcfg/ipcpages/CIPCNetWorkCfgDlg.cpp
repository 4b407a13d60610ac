#include "CIPCNetWorkCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(IpcStandInTemplate(CIPCNetWorkCfgDlg::IDD, 965));
} // namespace

CIPCNetWorkCfgDlg::CIPCNetWorkCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 96, parent) {}
