/*
 * Registers the PIR page's template and keeps 268 bytes, the size of the frame's PIR block.
 */
#include "IPCPirDlg.h"

namespace {
const platform::ui::DialogRegistrar kIPCPirDlgRegistration(IpcStandInTemplate(IPCPirDlg::IDD,
                                                                              1041));
} // namespace

IPCPirDlg::IPCPirDlg(CWnd* parent) : CIpcStandInPage(IDD, 268, parent) {}
