/*
 * Registers template 719 at static initialization; the constructor names the same IDD, along with
 * 136.
 */
#include "CIPCPppoeDlg.h"

namespace {
const platform::ui::DialogRegistrar kCIPCPppoeDlgRegistration(IpcStandInTemplate(CIPCPppoeDlg::IDD,
                                                                                 996));
} // namespace

CIPCPppoeDlg::CIPCPppoeDlg(CWnd* parent) : CIpcStandInPage(IDD, 136, parent) {}
