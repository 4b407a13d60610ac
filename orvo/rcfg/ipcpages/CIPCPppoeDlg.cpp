#include "CIPCPppoeDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(IpcStandInTemplate(CIPCPppoeDlg::IDD, 996));
} // namespace

CIPCPppoeDlg::CIPCPppoeDlg(CWnd* parent) : CIpcStandInPage(IDD, 136, parent) {}
