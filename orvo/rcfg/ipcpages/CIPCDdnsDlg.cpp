/*
 * Registers template 720 at static initialization; the constructor uses the same IDD, with 524.
 */
#include "CIPCDdnsDlg.h"

namespace {
const platform::ui::DialogRegistrar kCIPCDdnsDlgRegistration(IpcStandInTemplate(CIPCDdnsDlg::IDD,
                                                                                580));
} // namespace

CIPCDdnsDlg::CIPCDdnsDlg(CWnd* parent) : CIpcStandInPage(IDD, 524, parent) {}
