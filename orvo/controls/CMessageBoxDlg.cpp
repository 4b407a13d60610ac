#include "CMessageBoxDlg.h"

#include "CWarringDlg.h"
#include "ControlResources.h"
#include "orvo/engine/CLangTable.h"

CMessageBoxDlg::CMessageBoxDlg(CString caption, CString text, CWnd* parent)
    : CMyDialog(IDD_MESSAGEBOX, parent), m_caption(std::move(caption)), m_text(std::move(text)) {}

void CMessageBoxDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    platform::ui::DDX_Control(dx, IDOK, m_okButton);
    platform::ui::DDX_Control(dx, IDCANCEL, m_cancelButton);
}

BOOL CMessageBoxDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    CLangTable* lang = CLangTable::Instance();
    SkinMessageButton(m_okButton, lang->GetText(288));
    SkinMessageButton(m_cancelButton, lang->GetText(289));
    SetWindowText(m_caption);
    SetDlgItemText(IDC_MESSAGEBOX_TEXT, m_text);
    SetFocus();
    return TRUE;
}
