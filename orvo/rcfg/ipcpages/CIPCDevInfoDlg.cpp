/*
 * Ties template 713, registered at static initialization, to a page constructed with 96.
 */
#include "CIPCDevInfoDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCDevInfoDlgRegistration(IpcStandInTemplate(CIPCDevInfoDlg::IDD, 143));
} // namespace

CIPCDevInfoDlg::CIPCDevInfoDlg(CWnd* parent) : CIpcStandInPage(IDD, 96, parent) {}
