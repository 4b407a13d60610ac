#include "IPCPirDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(IpcStandInTemplate(IPCPirDlg::IDD, 1041));
} // namespace

IPCPirDlg::IPCPirDlg(CWnd* parent) : CIpcStandInPage(IDD, 268, parent) {}
