/*
 * Registers template 727's page class under its own IDD, passing 408.
 */
#include "CIPCMotionDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCMotionDlgRegistration(IpcStandInTemplate(CIPCMotionDlg::IDD, 379));
} // namespace

CIPCMotionDlg::CIPCMotionDlg(CWnd* parent) : CIpcStandInPage(IDD, 408, parent) {}
