/*
 * Registers template 721 at static initialization; the constructor names the same IDD, with 620.
 */
#include "CIPCMailDlg.h"

namespace {
const platform::ui::DialogRegistrar kCIPCMailDlgRegistration(IpcStandInTemplate(CIPCMailDlg::IDD,
                                                                                581));
} // namespace

CIPCMailDlg::CIPCMailDlg(CWnd* parent) : CIpcStandInPage(IDD, 620, parent) {}
