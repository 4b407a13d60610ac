/*
 * Asks for one name under a caption and label set by the caller, and hands it back in m_name. A
 * filter watches the typing; OK tests for empty, too long and, for groups, already taken, and each
 * refusal returns to the edit.
 */
#include "CModifyChannelDlg.h"

#include "DeviceManageText.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCModifyChannelDlgTemplate =
    Dialog(CModifyChannelDlg::IDD, 200, 70, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
           {Static(IDC_MODIFYNAME_LABEL, 8, 26, 62, 10, SS_RIGHT),
            Edit(IDC_MODIFYNAME_EDIT, 76, 24, 110, 12, ES_AUTOHSCROLL | WS_TABSTOP,
                 ExStyle(WS_EX_CLIENTEDGE)),
            Button(IDOK, 46, 48, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, TextId(288)),
            Button(IDCANCEL, 114, 48, 40, 14, WS_TABSTOP, TextId(289))});
const DialogRegistrar kCModifyChannelDlgRegistration(kCModifyChannelDlgTemplate);
constexpr size_t kMaxNameBytes = 63;
} // namespace

BEGIN_MESSAGE_MAP(CModifyChannelDlg, CMyDialog)
ON_BN_CLICKED(IDOK, &CModifyChannelDlg::OnOkClicked)
ON_EN_CHANGE(IDC_MODIFYNAME_EDIT, &CModifyChannelDlg::OnNameChanged)
END_MESSAGE_MAP()

CModifyChannelDlg::CModifyChannelDlg(CWnd* parent) : CMyDialog(IDD, parent) {}

// Destroys the window while the attached buttons, which are members, still exist.
CModifyChannelDlg::~CModifyChannelDlg() {
    if (m_hWnd)
        DestroyWindow();
}

void CModifyChannelDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDCANCEL, m_cancel);
}

BOOL CModifyChannelDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    SetWindowText(m_caption);
    SkinSmallButton(m_ok, LangText(288));
    SkinSmallButton(m_cancel, LangText(289));
    SetDlgItemText(IDC_MODIFYNAME_LABEL, m_label);
    SetDlgItemText(IDC_MODIFYNAME_EDIT, m_name);
    m_nameFilter.Open(this);
    if (CWnd* edit = GetDlgItem(IDC_MODIFYNAME_EDIT))
        GotoDlgCtrl(edit);
    return TRUE;
}

void CModifyChannelDlg::Refuse(int captionId, const CString& text) {
    CMessageBoxDlg box(LangText(captionId), text, nullptr);
    box.DoModal();
    if (CWnd* edit = GetDlgItem(IDC_MODIFYNAME_EDIT))
        GotoDlgCtrl(edit);
}

void CModifyChannelDlg::OnOkClicked() {
    CString text;
    GetDlgItemText(IDC_MODIFYNAME_EDIT, text);
    if (text.empty())
        return Refuse(717, FillLangText(812, {m_label}));
    // Counts bytes, not characters: 63 pass, 64 are refused.
    if (text.size() > kMaxNameBytes)
        return Refuse(717, FillLangText(813, {m_label, "63"}));
    // The label alone tells that a group is being named, so the caller must pass text 797 exactly.
    // An unchanged name skips the lookup, which would find the group itself.
    if (m_label == LangText(797) && text != m_name &&
        CDeviceTreeManager::Instance()->GroupNameExists(text))
        return Refuse(712, LangText(814));
    // The only place m_name is changed, so after a cancel the caller still has the old name.
    m_name = text;
    EndDialog(IDOK);
}
