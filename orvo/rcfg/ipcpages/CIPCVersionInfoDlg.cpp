/*
 * Registers the version page's template and keeps the first 184 bytes of the block handed to it.
 */
#include "CIPCVersionInfoDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCVersionInfoDlgRegistration(IpcStandInTemplate(CIPCVersionInfoDlg::IDD, 116));
} // namespace

CIPCVersionInfoDlg::CIPCVersionInfoDlg(CWnd* parent) : CIpcStandInPage(IDD, 184, parent) {}
