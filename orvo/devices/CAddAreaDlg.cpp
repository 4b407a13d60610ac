/*
 * Asks for an area name in a modal box and hands back an accepted one. The caller's fields go into
 * the controls in OnInitDialog, and from then on a change of the name edit goes through
 * m_nameFilter. OnOkClicked reads the edit again and leaves the tree lookup for last; a failed
 * check ends in Refuse, which keeps m_name as it was. m_name is written just before EndDialog, so
 * after Cancel it still holds the caller's text.
 */
#include "CAddAreaDlg.h"

#include "DeviceManageText.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCAddAreaDlgTemplate =
    Dialog(CAddAreaDlg::IDD, 200, 90, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
           {Static(IDC_ADDAREA_PARENT_LABEL, 8, 24, 62, 10, SS_RIGHT, TextId(926)),
            Edit(IDC_ADDAREA_PARENT, 76, 22, 110, 12, ES_AUTOHSCROLL | ES_READONLY,
                 ExStyle(WS_EX_CLIENTEDGE)),
            Static(IDC_ADDAREA_NAME_LABEL, 8, 44, 62, 10, SS_RIGHT, TextId(917)),
            Edit(IDC_ADDAREA_NAME, 76, 42, 110, 12, ES_AUTOHSCROLL | WS_TABSTOP,
                 ExStyle(WS_EX_CLIENTEDGE)),
            Button(IDOK, 46, 68, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, TextId(288)),
            Button(IDCANCEL, 114, 68, 40, 14, WS_TABSTOP, TextId(289))});
const DialogRegistrar kCAddAreaDlgRegistration(kCAddAreaDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CAddAreaDlg, CMyDialog)
ON_BN_CLICKED(IDOK, &CAddAreaDlg::OnOkClicked)
ON_EN_CHANGE(IDC_ADDAREA_NAME, &CAddAreaDlg::OnNameChanged)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CAddAreaDlg::CAddAreaDlg(CWnd* parent) : CMyDialog(IDD, parent) {}

CAddAreaDlg::~CAddAreaDlg() {
    // The window goes while the button members attached to it still exist; they are destroyed
    // after this body.
    if (m_hWnd)
        DestroyWindow();
}

void CAddAreaDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDCANCEL, m_cancel);
}

BOOL CAddAreaDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    SetWindowText(m_caption);
    SetDlgItemLangText(this, IDC_ADDAREA_NAME_LABEL, 917);
    SetDlgItemLangText(this, IDC_ADDAREA_PARENT_LABEL, 926);
    SkinSmallButton(m_ok, LangText(288));
    SkinSmallButton(m_cancel, LangText(289));
    SetDlgItemText(IDC_ADDAREA_PARENT, m_parentName);
    if (auto* parent = dynamic_cast<CEdit*>(GetDlgItem(IDC_ADDAREA_PARENT)))
        parent->SetReadOnly(TRUE);
    if (!m_name.empty())
        SetDlgItemText(IDC_ADDAREA_NAME, m_name);
    // Opened once the edit holds m_name, so that the filter starts from the text the user sees.
    m_nameFilter.Open(this);
    if (CWnd* edit = GetDlgItem(IDC_ADDAREA_NAME))
        GotoDlgCtrl(edit);
    return TRUE;
}

CBrush* CAddAreaDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    CBrush* brush = CMyDialog::OnCtlColor(dc, wnd, kind);
    if (wnd && wnd->GetDlgCtrlID() == IDC_ADDAREA_PARENT && dc) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(kBackground);
        return &m_bkBrush;
    }
    return brush;
}

void CAddAreaDlg::Refuse(const CString& text) {
    CMessageBoxDlg box(LangText(712), text, nullptr);
    box.DoModal();
    if (CWnd* edit = GetDlgItem(IDC_ADDAREA_NAME))
        GotoDlgCtrl(edit);
}

void CAddAreaDlg::OnOkClicked() {
    CString text;
    GetDlgItemText(IDC_ADDAREA_NAME, text);
    if (text.empty())
        return Refuse(LangText(798));
    // The length counts bytes: 63 pass, 64 are refused, and the message is filled with 63 as the
    // highest length.
    if (text.size() >= 64)
        return Refuse(FillLangText(799, {"63"}));
    // An unchanged name skips the lookup, which would find the area itself below its parent. When
    // adding, m_name is empty and text is not, so the lookup runs.
    if (text != m_name && CDeviceTreeManager::Instance()->RegionNameExists(m_areaId, text))
        return Refuse(LangText(800));
    m_name = text;
    EndDialog(IDOK);
}
