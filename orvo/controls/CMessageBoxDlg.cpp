/*
 * Defines the question box's template in code, registers it during static initialisation, and on
 * opening binds the two buttons, skins them and puts the caption and text into the window.
 */
#include "CMessageBoxDlg.h"

#include "Skins.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCMessageBoxDlgTemplate =
    Dialog(CMessageBoxDlg::IDD, 186, 93, WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
           {Button(IDOK, 32, 68, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, TextId(288)),
            Button(IDCANCEL, 108, 68, 40, 14, WS_TABSTOP, TextId(289)),
            Edit(IDC_MESSAGEBOX_TEXT, 7, 22, 172, 35,
                 ES_MULTILINE | ES_CENTER | ES_READONLY | ES_AUTOHSCROLL)});
const DialogRegistrar kCMessageBoxDlgRegistration(kCMessageBoxDlgTemplate);
} // namespace

CMessageBoxDlg::CMessageBoxDlg(CString caption, CString text, CWnd* parent)
    : CMyDialog(IDD, parent), m_caption(std::move(caption)), m_text(std::move(text)) {}

void CMessageBoxDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_okButton);
    DDX_Control(dx, IDCANCEL, m_cancelButton);
}

BOOL CMessageBoxDlg::OnInitDialog() {
    // The base call comes first because it runs the data exchange that attaches m_okButton and
    // m_cancelButton to their controls; the skinning below works on attached buttons.
    CMyDialog::OnInitDialog();
    CLangTable* lang = CLangTable::Instance();
    SkinSmallButton(m_okButton, lang->GetText(288));
    SkinSmallButton(m_cancelButton, lang->GetText(289));
    SetWindowText(m_caption);
    SetDlgItemText(IDC_MESSAGEBOX_TEXT, m_text);
    SetFocus();
    return TRUE;
}
