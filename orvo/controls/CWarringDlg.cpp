/*
 * Shows a modal notice whose text, caption and button set are fixed at construction. The
 * constructor only stores them, as no window exists yet; OnInitDialog puts them into the controls
 * and skins the two buttons that DoDataExchange binds.
 */
#include "CWarringDlg.h"

#include "Skins.h"
#include "orvo/engine/CLangTable.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCWarringDlgTemplate = Dialog(
    CWarringDlg::IDD, 180, 81, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
    {Static(IDC_WARRING_TEXT, 10, 20, 160, 35, SS_CENTER),
     Button(IDOK, 39, 59, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, TextId(288)),
     Button(IDCANCEL, 100, 59, 40, 14, WS_TABSTOP, TextId(289))});
const DialogRegistrar kCWarringDlgRegistration(kCWarringDlgTemplate);
} // namespace

CWarringDlg::CWarringDlg(CString caption, CString text, UINT style, CWnd* parent)
    : CMyDialog(IDD, parent), m_style(style), m_text(std::move(text)),
      m_caption(std::move(caption)) {}

void CWarringDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_okButton);
    DDX_Control(dx, IDCANCEL, m_cancelButton);
}

BOOL CWarringDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    CLangTable* lang = CLangTable::Instance();
    SkinSmallButton(m_okButton, lang->GetText(288));
    SkinSmallButton(m_cancelButton, lang->GetText(289));
    SetDlgItemText(IDC_WARRING_TEXT, m_text);
    SetWindowText(m_caption);
    // Style 0 leaves OK alone, so it is centred on the window's width: a 300-pixel window and a
    // 70-pixel button give left = 115. The button's rectangle is converted first because
    // GetWindowRect gives screen coordinates, while MoveWindow on a child takes the parent's
    // client ones.
    if (m_style == 0) {
        CRect wr, br;
        GetWindowRect(&wr);
        m_okButton.GetWindowRect(&br);
        ScreenToClient(&br);
        const int left = (wr.Width() - br.Width()) / 2;
        m_okButton.MoveWindow(left, br.top, br.Width(), br.Height());
        m_cancelButton.ShowWindow(SW_HIDE);
    }
    // Greys the last item by position, so this relies on Close being the last entry of the window
    // menu.
    if (CMenu* menu = GetSystemMenu(FALSE))
        menu->EnableMenuItem(static_cast<UINT>(menu->GetMenuItemCount() - 1),
                             MF_BYPOSITION | MF_GRAYED);
    return TRUE;
}
