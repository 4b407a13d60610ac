/*
 * Lays out a page with two buttons and turns each click into one message to the frame, with a
 * reboot prompt in between where it applies. The page holds no settings of its own beyond the
 * model code, which decides whether Restore prompts.
 */
#include "CDefaultSettingDlg.h"

#include "IpcCameraModels.h"
#include "IpcConfigMessages.h"

#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCDefaultSettingDlgTemplate =
    Dialog(CDefaultSettingDlg::IDD, 400, 300, WS_CHILD,
           {Static(1838, 20, 20, 150, 10, TextId(142)),
            Button(IDC_IPC_FACTORY, 40, 44, 40, 16, TextId(140)),
            Button(IDC_IPC_RESTORE, 90, 44, 40, 16, TextId(141))});
const DialogRegistrar kCDefaultSettingDlgRegistration(kCDefaultSettingDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CDefaultSettingDlg, CIpcConfigPage)
ON_BN_CLICKED(IDC_IPC_FACTORY, &CDefaultSettingDlg::OnFactory)
ON_BN_CLICKED(IDC_IPC_RESTORE, &CDefaultSettingDlg::OnRestore)
END_MESSAGE_MAP()

CDefaultSettingDlg::CDefaultSettingDlg(CWnd* parent) : CIpcConfigPage(IDD, 0, parent) {
    AddButton(IDC_IPC_FACTORY, ButtonSkin::Small, 140);
    AddButton(IDC_IPC_RESTORE, ButtonSkin::Small, 141);
}

void CDefaultSettingDlg::OnFactory() {
    if (AskReboot())
        SendToFrame(WM_RCFG_IPC_FACTORY_DEFAULT);
}

void CDefaultSettingDlg::OnRestore() {
    // The model is tested first, so other models skip the prompt; a PTZ dome sends only after a
    // yes. SetDeviceType must have run before the click.
    if (IsPtzDomeModel(m_deviceType) && !AskReboot())
        return;
    SendToFrame(WM_RCFG_IPC_RESTORE_DEFAULT);
}
