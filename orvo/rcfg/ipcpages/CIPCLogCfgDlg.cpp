/*
 * Registers template 696 at static initialization; the base receives 0.
 */
#include "CIPCLogCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCLogCfgDlgRegistration(IpcStandInTemplate(CIPCLogCfgDlg::IDD, 353));
} // namespace

CIPCLogCfgDlg::CIPCLogCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 0, parent) {}
