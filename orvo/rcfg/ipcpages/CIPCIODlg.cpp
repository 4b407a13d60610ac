/*
 * Registers template 728 at static initialization; the constructor names the same IDD, with 272.
 */
#include "CIPCIODlg.h"

namespace {
const platform::ui::DialogRegistrar kCIPCIODlgRegistration(IpcStandInTemplate(CIPCIODlg::IDD,
                                                                              1019));
} // namespace

CIPCIODlg::CIPCIODlg(CWnd* parent) : CIpcStandInPage(IDD, 272, parent) {}
