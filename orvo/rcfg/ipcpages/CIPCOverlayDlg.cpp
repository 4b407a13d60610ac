/*
 * Registers template 726 at static initialization; the base receives 0.
 */
#include "CIPCOverlayDlg.h"

namespace {
const platform::ui::DialogRegistrar
    kCIPCOverlayDlgRegistration(IpcStandInTemplate(CIPCOverlayDlg::IDD, 578));
} // namespace

CIPCOverlayDlg::CIPCOverlayDlg(CWnd* parent) : CIpcStandInPage(IDD, 0, parent) {}
