/*
 * Builds a page with one button whose click asks for confirmation and, only on OK, sends the
 * restart message to the frame. The button stands both in the template and in the kit's list, and
 * the kit joins the two by their id.
 */
#include "CIPC_RestartDlg.h"

#include "IpcConfigMessages.h"

#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCIPCRestartDlgTemplate =
    Dialog(CIPC_RestartDlg::IDD, 400, 300, WS_CHILD,
           {Static(1841, 20, 20, 150, 10, TextId(136)),
            Button(IDC_IPC_RESTART, 40, 44, 60, 16, TextId(136))});
const DialogRegistrar kCIPCRestartDlgRegistration(kCIPCRestartDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CIPC_RestartDlg, CIpcConfigPage)
ON_BN_CLICKED(IDC_IPC_RESTART, &CIPC_RestartDlg::OnRestart)
END_MESSAGE_MAP()

CIPC_RestartDlg::CIPC_RestartDlg(CWnd* parent) : CIpcConfigPage(IDD, 0, parent) {
    // The id must be the template's, because the kit attaches and skins a declared button only
    // when its control exists.
    AddButton(IDC_IPC_RESTART, ButtonSkin::Wide, 136);
}

void CIPC_RestartDlg::OnRestart() {
    if (AskReboot())
        SendToFrame(WM_RCFG_IPC_RESTART);
}
