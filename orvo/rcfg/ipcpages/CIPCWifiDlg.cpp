/*
 * Registers the Wi-Fi page's template and keeps 96 bytes, the size of the block it shares with the
 * network page.
 */
#include "CIPCWifiDlg.h"

namespace {
const platform::ui::DialogRegistrar kCIPCWifiDlgRegistration(IpcStandInTemplate(CIPCWifiDlg::IDD,
                                                                                1014));
} // namespace

CIPCWifiDlg::CIPCWifiDlg(CWnd* parent) : CIpcStandInPage(IDD, 96, parent) {}
