#include "CIPCAudioCfgDlg.h"

namespace {
const platform::ui::DialogRegistrar kReg(IpcStandInTemplate(CIPCAudioCfgDlg::IDD, 317));
} // namespace

CIPCAudioCfgDlg::CIPCAudioCfgDlg(CWnd* parent) : CIpcStandInPage(IDD, 12, parent) {}
