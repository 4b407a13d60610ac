/*
 * Registers template 734 before main runs; the constructor passes the base 12.
 */
#include "CIPCIRControlDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCIRControlDlgRegistration(IpcStandInTemplate(CIPCIRControlDlg::IDD, 27));
} // namespace

CIPCIRControlDlg::CIPCIRControlDlg(CWnd* parent) : CIpcStandInPage(IDD, 12, parent) {}
