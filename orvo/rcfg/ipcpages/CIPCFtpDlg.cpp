/*
 * Registers template 729 at static initialization; the constructor names the same IDD, with 388.
 */
#include "CIPCFtpDlg.h"

namespace {
const platform::ui::DialogRegistrar kCIPCFtpDlgRegistration(IpcStandInTemplate(CIPCFtpDlg::IDD,
                                                                               1001));
} // namespace

CIPCFtpDlg::CIPCFtpDlg(CWnd* parent) : CIpcStandInPage(IDD, 388, parent) {}
