/*
 * Registers template 732 with the same 379 that the motion page uses.
 */
#include "CIPCSetMotionDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCSetMotionDlgRegistration(IpcStandInTemplate(CIPCSetMotionDlg::IDD, 379));
} // namespace

CIPCSetMotionDlg::CIPCSetMotionDlg(CWnd* parent) : CIpcStandInPage(IDD, 0, parent) {}
