/*
 * Registers template 717 before main runs and builds its page with 1244.
 */
#include "CIPCDevRunStateDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCDevRunStateDlgRegistration(IpcStandInTemplate(CIPCDevRunStateDlg::IDD, 126));
} // namespace

CIPCDevRunStateDlg::CIPCDevRunStateDlg(CWnd* parent) : CIpcStandInPage(IDD, 1244, parent) {}
