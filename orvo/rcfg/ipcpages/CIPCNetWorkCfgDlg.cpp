/*
 * Registers template 680 at static initialization and gives the base page 96.
 */
#include "CIPCNetWorkCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCNetWorkCfgDlgRegistration(IpcStandInTemplate(CIPCNetWorkCfgDlg::IDD, 965));
} // namespace

CIPCNetWorkCfgDlg::CIPCNetWorkCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 96, parent) {}
