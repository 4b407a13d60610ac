/*
 * Registers template 682 at static initialization; the base receives 16.
 */
#include "CIPCPTZCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCPTZCfgDlgRegistration(IpcStandInTemplate(CIPCPTZCfgDlg::IDD, 967));
} // namespace

CIPCPTZCfgDlg::CIPCPTZCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 16, parent) {}
