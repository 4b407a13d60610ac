#include "CIPCIODlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(IpcStandInTemplate(CIPCIODlg::IDD, 1019));
} // namespace

CIPCIODlg::CIPCIODlg(CWnd* parent) : CIpcStandInPage(IDD, 272, parent) {}
