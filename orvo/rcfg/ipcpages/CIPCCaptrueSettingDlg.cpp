/*
 * Registers template 723 during static initialization and gives the base page 248.
 */
#include "CIPCCaptrueSettingDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCCaptrueSettingDlgRegistration(IpcStandInTemplate(CIPCCaptrueSettingDlg::IDD, 995));
} // namespace

CIPCCaptrueSettingDlg::CIPCCaptrueSettingDlg(CWnd* parent) : CIpcStandInPage(IDD, 248, parent) {}
