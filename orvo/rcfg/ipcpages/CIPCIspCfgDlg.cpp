/*
 * Registers template 725 with the same 994 that template 733 uses.
 */
#include "CIPCIspCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCIspCfgDlgRegistration(IpcStandInTemplate(CIPCIspCfgDlg::IDD, 994));
} // namespace

CIPCIspCfgDlg::CIPCIspCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 52, parent) {}
