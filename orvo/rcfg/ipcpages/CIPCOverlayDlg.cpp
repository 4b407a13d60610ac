#include "CIPCOverlayDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(IpcStandInTemplate(CIPCOverlayDlg::IDD, 578));
} // namespace

CIPCOverlayDlg::CIPCOverlayDlg(CWnd* parent) : CIpcStandInPage(IDD, 0, parent) {}
