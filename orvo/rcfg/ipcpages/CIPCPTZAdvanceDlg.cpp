/*
 * Registers template 735 before main runs; the constructor passes the base 8.
 */
#include "CIPCPTZAdvanceDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCPTZAdvanceDlgRegistration(IpcStandInTemplate(CIPCPTZAdvanceDlg::IDD, 442));
} // namespace

CIPCPTZAdvanceDlg::CIPCPTZAdvanceDlg(CWnd* parent) : CIpcStandInPage(IDD, 8, parent) {}
