/*
 * Registers template 722 before main runs; the constructor passes the base 12.
 */
#include "CIPCAudioCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCAudioCfgDlgRegistration(IpcStandInTemplate(CIPCAudioCfgDlg::IDD, 317));
} // namespace

CIPCAudioCfgDlg::CIPCAudioCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 12, parent) {}
