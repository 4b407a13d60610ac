/*
 * Registers the upgrade page's template, named by text 133, for a page that keeps no block.
 */
#include "CIPCUpgradeDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCUpgradeDlgRegistration(IpcStandInTemplate(CIPCUpgradeDlg::IDD, 133));
} // namespace

CIPCUpgradeDlg::CIPCUpgradeDlg(CWnd* parent) : CIpcStandInPage(IDD, 0, parent) {}
