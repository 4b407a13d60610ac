/*
 * Registers template 731 during static initialization and gives the base page 244.
 */
#include "CIPCColorToBlackDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCColorToBlackDlgRegistration(IpcStandInTemplate(CIPCColorToBlackDlg::IDD, 1018));
} // namespace

CIPCColorToBlackDlg::CIPCColorToBlackDlg(CWnd* parent) : CIpcStandInPage(IDD, 244, parent) {}
