#include "CWarringDlg.h"

#include "ControlResources.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CMenu.h"

using platform::ui::CButtonST;

void SkinMessageButton(CButtonST& b, const CString& text) {
    b.SetBitmaps(316, RGB(0, 0, 0), 315, RGB(0, 0, 0));
    b.SetAlign(CButtonST::ST_ALIGN_OVERLAP);
    b.SetColor(CButtonST::BTNST_COLOR_FG_IN, RGB(255, 255, 255));
    b.SetColor(CButtonST::BTNST_COLOR_FG_OUT, RGB(255, 255, 255));
    b.DrawTransparent();
    b.DrawBorder(FALSE);
    b.SetWindowText(text);
}

CWarringDlg::CWarringDlg(CString caption, CString text, UINT style, CWnd* parent)
    : CMyDialog(IDD_WARRING, parent), m_style(style), m_text(std::move(text)),
      m_caption(std::move(caption)) {}

void CWarringDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    platform::ui::DDX_Control(dx, IDOK, m_okButton);
    platform::ui::DDX_Control(dx, IDCANCEL, m_cancelButton);
}

BOOL CWarringDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    CLangTable* lang = CLangTable::Instance();
    SkinMessageButton(m_okButton, lang->GetText(288));
    SkinMessageButton(m_cancelButton, lang->GetText(289));
    SetDlgItemText(IDC_WARRING_TEXT, m_text);
    SetWindowText(m_caption);
    if (m_style == 0) {
        CRect wr, br;
        GetWindowRect(&wr);
        m_okButton.GetWindowRect(&br);
        ScreenToClient(&br);
        const int left = (wr.Width() - br.Width()) / 2;
        m_okButton.MoveWindow(left, br.top, br.Width(), br.Height());
        m_cancelButton.ShowWindow(SW_HIDE);
    }
    if (platform::ui::CMenu* menu = GetSystemMenu(FALSE))
        menu->EnableMenuItem(static_cast<UINT>(menu->GetMenuItemCount() - 1),
                             MF_BYPOSITION | MF_GRAYED);
    return TRUE;
}
