/*
 * Registers template 688 at static initialization and gives the base page 0.
 */
#include "CIPCDiskInfoDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCDiskInfoDlgRegistration(IpcStandInTemplate(CIPCDiskInfoDlg::IDD, 154));
} // namespace

CIPCDiskInfoDlg::CIPCDiskInfoDlg(CWnd* parent) : CIpcStandInPage(IDD, 0, parent) {}
