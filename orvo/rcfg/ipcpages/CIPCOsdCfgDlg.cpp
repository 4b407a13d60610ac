/*
 * Registers template 712 at static initialization; the base receives 64.
 */
#include "CIPCOsdCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCOsdCfgDlgRegistration(IpcStandInTemplate(CIPCOsdCfgDlg::IDD, 993));
} // namespace

CIPCOsdCfgDlg::CIPCOsdCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 64, parent) {}
