// The add-device dialog's form: template, opening values, the typing checks
// and the OK button's fifteen checks. The LAN search is CAddDeviceDlg_Search.cpp.
#include "CAddDeviceDlg.h"

#include "CDeviceManageDlg.h"
#include "DeviceManageText.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/mainwnd/MainMessages.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kLabel = SS_RIGHT;
// The result list fills the lower part of the template. OnInitDialog cuts the window by
// kListAreaHeight pixels, and OnTimer gives the same height back, so a change of the list's place
// or height has to agree with that constant.
const DialogTemplate kCAddDeviceDlgTemplate = Dialog(
    CAddDeviceDlg::IDD, 332, 274, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    {Static(IDC_ADDDEV_ADDRESS_LABEL, 4, 24, 66, 10, kLabel, TextId(928)),
     Edit(IDC_ADDDEV_ADDRESS, 74, 22, 86, 12, kEdit, ExStyle(WS_EX_CLIENTEDGE)),
     Static(IDC_ADDDEV_NAME_LABEL, 164, 24, 66, 10, kLabel, TextId(450)),
     Edit(IDC_ADDDEV_NAME, 234, 22, 86, 12, kEdit, ExStyle(WS_EX_CLIENTEDGE)),
     Static(IDC_ADDDEV_PORT_LABEL, 4, 42, 66, 10, kLabel, TextId(616)),
     Edit(IDC_ADDDEV_PORT, 74, 40, 86, 12, kEdit | ES_NUMBER, ExStyle(WS_EX_CLIENTEDGE)),
     Static(IDC_ADDDEV_USER_LABEL, 164, 42, 66, 10, kLabel, TextId(649)),
     Edit(IDC_ADDDEV_USER, 234, 40, 86, 12, kEdit, ExStyle(WS_EX_CLIENTEDGE)),
     Static(IDC_ADDDEV_PASSWORD_LABEL, 4, 60, 66, 10, kLabel, TextId(371)),
     Edit(IDC_ADDDEV_PASSWORD, 74, 58, 86, 12, kEdit | ES_PASSWORD, ExStyle(WS_EX_CLIENTEDGE)),
     Static(IDC_ADDDEV_CHANNELS_LABEL, 164, 60, 66, 10, kLabel, TextId(929)),
     Combo(IDC_ADDDEV_CHANNELS, 234, 58, 86, 80, CBS_DROPDOWNLIST | WS_TABSTOP),
     Static(IDC_ADDDEV_KIND_LABEL, 4, 78, 66, 10, kLabel, TextId(679)),
     Combo(IDC_ADDDEV_KIND, 74, 76, 86, 70, CBS_DROPDOWNLIST | WS_TABSTOP),
     Static(IDC_ADDDEV_AREA_LABEL, 164, 78, 66, 10, kLabel, TextId(927)),
     Edit(IDC_ADDDEV_AREA, 234, 76, 86, 12, ES_AUTOHSCROLL | ES_READONLY,
          ExStyle(WS_EX_CLIENTEDGE)),
     Button(IDC_ADDDEV_SEARCH, 10, 98, 54, 16, WS_TABSTOP, TextId(947)),
     Button(IDC_ADDDEV_MULTI_ADD, 70, 98, 54, 16, WS_TABSTOP, TextId(1124)),
     Button(IDC_ADDDEV_OK, 222, 98, 40, 16, BS_DEFPUSHBUTTON | WS_TABSTOP, TextId(288)),
     Button(IDC_ADDDEV_CANCEL, 280, 98, 40, 16, WS_TABSTOP, TextId(289)),
     List(IDC_ADDDEV_RESULTS, 8, 124, 316, 144,
          LVS_REPORT | LVS_SINGLESEL | LVS_SHOWSELALWAYS | WS_BORDER | WS_VSCROLL | WS_HSCROLL)});
const DialogRegistrar kCAddDeviceDlgRegistration(kCAddDeviceDlgTemplate);

// Returns nullptr when the control is absent or is no combo box, so callers test the result before
// they use it.
CComboBox* Combo(const CWnd* dlg, int id) {
    return dynamic_cast<CComboBox*>(dlg->GetDlgItem(id));
}

CString BoxText(const CWnd* dlg, int id) {
    CString text;
    dlg->GetDlgItemText(id, text);
    return text;
}

// The selected entry of a drop-down list (its window text is not the selection).
CString SelectedText(const CWnd* dlg, int id) {
    CString text;
    const CComboBox* box = Combo(dlg, id);
    // GetCurSel is negative while nothing is selected; the text then stays empty.
    if (box && box->GetCurSel() >= 0)
        box->GetLBText(box->GetCurSel(), text);
    return text;
}

} // namespace

// OK and Cancel carry ids of their own, 1118 and 1119, not IDOK and IDCANCEL. A click on OK
// therefore reaches OnOkButton, while a plain IDOK ends in the empty OnOK and closes nothing.
BEGIN_MESSAGE_MAP(CAddDeviceDlg, CMyDialog)
ON_BN_CLICKED(IDC_ADDDEV_OK, &CAddDeviceDlg::OnOkButton)
ON_BN_CLICKED(IDC_ADDDEV_CANCEL, &CAddDeviceDlg::OnCancelButton)
ON_BN_CLICKED(IDC_ADDDEV_SEARCH, &CAddDeviceDlg::OnSearchButton)
ON_BN_CLICKED(IDC_ADDDEV_MULTI_ADD, &CAddDeviceDlg::OnMultichannelAdd)
ON_EN_CHANGE(IDC_ADDDEV_NAME, &CAddDeviceDlg::OnNameChanged)
ON_EN_CHANGE(IDC_ADDDEV_ADDRESS, &CAddDeviceDlg::OnAddressChanged)
ON_EN_CHANGE(IDC_ADDDEV_USER, &CAddDeviceDlg::OnUserChanged)
ON_EN_CHANGE(IDC_ADDDEV_PASSWORD, &CAddDeviceDlg::OnPasswordChanged)
ON_NOTIFY(LVN_ITEMCHANGED, IDC_ADDDEV_RESULTS, &CAddDeviceDlg::OnResultItemChanged)
ON_NOTIFY(NM_CLICK, IDC_ADDDEV_RESULTS, &CAddDeviceDlg::OnResultClick)
ON_NOTIFY(NM_DBLCLK, IDC_ADDDEV_RESULTS, &CAddDeviceDlg::OnResultDblClk)
ON_MESSAGE(WM_DEVICE_SEARCH_FINISHED, &CAddDeviceDlg::OnSearchFinished)
ON_WM_TIMER()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CAddDeviceDlg::CAddDeviceDlg(int mode, CWnd* parent) : CMyDialog(IDD, parent), m_mode(mode) {
    m_results.reserve(LanDeviceSearch::kMaxReplies);
}

CAddDeviceDlg::~CAddDeviceDlg() {
    // Also covers a dialog whose window was not created, where OnDestroy does not run. With a
    // window still open, DestroyWindow below leads to OnDestroy and a second Stop, so Stop has to
    // bear repeated calls.
    m_lanSearch.Stop();
    orvo::engine::WipeSecret(&m_devicePassword);
    if (m_hWnd)
        DestroyWindow();
}

void CAddDeviceDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_ADDDEV_OK, m_ok);
    DDX_Control(dx, IDC_ADDDEV_CANCEL, m_cancel);
    DDX_Control(dx, IDC_ADDDEV_SEARCH, m_searchButton);
    DDX_Control(dx, IDC_ADDDEV_MULTI_ADD, m_multiAdd);
    DDX_Control(dx, IDC_ADDDEV_RESULTS, m_list);
}

// The key is swallowed here, before the dialog's own key handling can turn it into IDCANCEL.
BOOL CAddDeviceDlg::PreTranslateMessage(MSG* msg) {
    // Esc never closes this dialog.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE;
    return CMyDialog::PreTranslateMessage(msg);
}

BOOL CAddDeviceDlg::OnInitDialog() {
    CMyDialog::OnInitDialog();
    SetWindowText(m_caption);
    SkinWideButton(m_searchButton, LangText(947));
    SkinWideButton(m_multiAdd, LangText(1124));
    SkinSmallButton(m_ok, LangText(288));
    SkinSmallButton(m_cancel, LangText(289));
    static const std::pair<int, int> kLabels[] = {
        {IDC_ADDDEV_ADDRESS_LABEL, 928},  {IDC_ADDDEV_NAME_LABEL, 450},
        {IDC_ADDDEV_PORT_LABEL, 616},     {IDC_ADDDEV_USER_LABEL, 649},
        {IDC_ADDDEV_PASSWORD_LABEL, 371}, {IDC_ADDDEV_CHANNELS_LABEL, 929},
        {IDC_ADDDEV_KIND_LABEL, 679},     {IDC_ADDDEV_AREA_LABEL, 927}};
    for (const auto& [control, text] : kLabels)
        SetDlgItemLangText(this, control, text);
    SetDlgItemText(IDC_ADDDEV_AREA, m_areaName);

    // The members travel through a DeviceForm so that OpeningForm alone decides, by mode, what the
    // boxes show and which of them are enabled. The code below just carries its answer into the
    // controls.
    DeviceForm form;
    form.mode = m_mode;
    form.name = m_deviceName;
    form.address = m_deviceAddress;
    form.port = m_devicePort;
    form.user = m_deviceUser;
    form.password = m_devicePassword;
    form.channelCount = m_channelCountText;
    form.kind = m_deviceKind;
    const DeviceFormOpening open = OpeningForm(form);
    if (CComboBox* kind = Combo(this, IDC_ADDDEV_KIND)) {
        for (const char* text : kDeviceKindTexts)
            kind->AddString(text);
        // The selection is an index into kDeviceKindTexts, and OnOkButton returns that same index
        // as m_deviceKind. Reordering the texts would change the meaning of kinds handed in and
        // out.
        kind->SetCurSel(open.kind);
        kind->EnableWindow(open.kindBoxEnabled);
    }
    if (CComboBox* channels = Combo(this, IDC_ADDDEV_CHANNELS)) {
        for (const char* text : kChannelCountTexts)
            channels->AddString(text);
        channels->SetCurSel(open.channelIndex);
        channels->EnableWindow(open.channelBoxEnabled);
    }
    m_searchButton.ShowWindow(open.searchShown ? SW_SHOW : SW_HIDE);
    SetDlgItemText(IDC_ADDDEV_NAME, open.name);
    SetDlgItemText(IDC_ADDDEV_ADDRESS, open.address);
    SetDlgItemText(IDC_ADDDEV_PORT, open.port);
    SetDlgItemText(IDC_ADDDEV_USER, open.user);
    SetDlgItemText(IDC_ADDDEV_PASSWORD, open.password);
    // Copied from the caller's members before the user can act: PickRow later overwrites
    // m_deviceName, m_deviceAddress and m_devicePort, and the duplicate checks still need the
    // opening values.
    m_openName = m_deviceName;
    m_openAddress = m_deviceAddress;
    m_openPort = m_devicePort;
    if (auto* area = dynamic_cast<CEdit*>(GetDlgItem(IDC_ADDDEV_AREA))) {
        area->SetReadOnly(TRUE);
        area->SetLimitText(32);
    }
    // Five digits hold the highest port, 65535, but also 99999, so the limit does not replace a
    // range check on OK.
    if (auto* port = dynamic_cast<CEdit*>(GetDlgItem(IDC_ADDDEV_PORT)))
        port->SetLimitText(5);
    // Opened after the boxes have their texts, because each filter takes the opening text as its
    // first accepted one.
    for (FilteredEdit* f : {&m_nameFilter, &m_addressFilter, &m_userFilter, &m_passwordFilter})
        f->Open(this);

    InitResultList();
    CRect window;
    GetWindowRect(&window);
    // Only the height shrinks; the top left corner stays. This comes before CenterWindow so that
    // the short form is centred. The later growth goes downward from that position and does not
    // centre again.
    MoveWindow(window.left, window.top, window.Width(), window.Height() - kListAreaHeight);
    m_expandStarted = false;
    m_multiAdd.ShowWindow(SW_HIDE);
    CenterWindow();
    return TRUE;
}

CBrush* CAddDeviceDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    CBrush* brush = CMyDialog::OnCtlColor(dc, wnd, kind);
    if (wnd && wnd->GetDlgCtrlID() == IDC_ADDDEV_AREA && dc) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(kBackground);
        return &m_bkBrush;
    }
    return brush;
}

void CAddDeviceDlg::OnDestroy() {
    // The search thread must be gone before the dialog and its records are.
    m_lanSearch.Stop();
    // A finish message that is still handled after this finds the flag false and is ignored by
    // OnSearchFinished.
    m_searching = false;
    KillTimer(kGrowTimer);
    CMyDialog::OnDestroy();
}

void CAddDeviceDlg::OnCancel() {
    if (m_searching)
        return;
    EndDialog(IDCANCEL);
}

// Takes a snapshot of the boxes without checking or storing anything. It holds the password in
// plain text, so whoever calls it has to wipe that copy on each way out, as OnOkButton does.
DeviceForm CAddDeviceDlg::ReadForm() const {
    DeviceForm f;
    f.mode = m_mode;
    f.address = BoxText(this, IDC_ADDDEV_ADDRESS);
    f.name = BoxText(this, IDC_ADDDEV_NAME);
    f.port = BoxText(this, IDC_ADDDEV_PORT);
    f.user = BoxText(this, IDC_ADDDEV_USER);
    f.password = BoxText(this, IDC_ADDDEV_PASSWORD);
    f.channelCount = SelectedText(this, IDC_ADDDEV_CHANNELS);
    const CComboBox* kind = Combo(this, IDC_ADDDEV_KIND);
    // A missing box and an empty selection both give -1, which is no index of a kind.
    f.kind = kind ? kind->GetCurSel() : -1;
    f.openName = m_openName;
    f.openAddress = m_openAddress;
    f.openPort = m_openPort;
    f.areaId = m_areaId;
    // Devices added from the search list meanwhile count too.
    f.existingChannels = m_view ? m_view->ChannelTotal() : m_existingChannels;
    return f;
}

// Maps a field named by the form check to its control. None, and a control that is absent, give
// nullptr, and ShowProblem then leaves the focus where it is.
CWnd* CAddDeviceDlg::FieldControl(DeviceField field) const {
    switch (field) {
    case DeviceField::Address:
        return GetDlgItem(IDC_ADDDEV_ADDRESS);
    case DeviceField::Name:
        return GetDlgItem(IDC_ADDDEV_NAME);
    case DeviceField::Port:
        return GetDlgItem(IDC_ADDDEV_PORT);
    case DeviceField::User:
        return GetDlgItem(IDC_ADDDEV_USER);
    case DeviceField::Password:
        return GetDlgItem(IDC_ADDDEV_PASSWORD);
    case DeviceField::ChannelCount:
        return GetDlgItem(IDC_ADDDEV_CHANNELS);
    case DeviceField::Kind:
        return GetDlgItem(IDC_ADDDEV_KIND);
    case DeviceField::None:
        break;
    }
    return nullptr;
}

void CAddDeviceDlg::ShowProblem(const DeviceFormProblem& p) {
    // A limit of 0 or more is put into the text, so 63 arrives as "63". A negative limit marks a
    // text without a number to fill in.
    const CString text =
        p.limit >= 0 ? FillLangText(p.textId, {std::to_string(p.limit)}) : LangText(p.textId);
    if (p.noticeBox) {
        CWarringDlg box(LangText(p.captionId), text, 0, nullptr);
        box.DoModal();
    } else {
        CMessageBoxDlg box(LangText(p.captionId), text, nullptr);
        box.DoModal();
    }
    // Done after the modal box has closed, since the box takes the focus while it is open.
    if (CWnd* focus = FieldControl(p.focus))
        GotoDlgCtrl(focus);
}

// Reads the boxes once, checks that snapshot and stores from it, so what is checked is what the
// caller receives. Only this path ends the dialog with IDOK.
void CAddDeviceDlg::OnOkButton() {
    if (m_searching)
        return;
    DeviceForm form = ReadForm();
    // These three are stored before the check and change even when the form is refused. Address,
    // port, name and kind follow only after it passes, so a caller may rely on the whole set after
    // IDOK and not otherwise.
    m_deviceUser = form.user;
    m_devicePassword = form.password;
    m_channelCountText = form.channelCount;
    if (const auto problem = CheckDeviceForm(form, *CDeviceTreeManager::Instance())) {
        // Wiped before the message box opens, because the box can stay open for any length of time
        // and ShowProblem needs only the problem.
        orvo::engine::WipeSecret(&form.password);
        ShowProblem(*problem);
        return;
    }
    m_deviceAddress = form.address;
    m_devicePort = form.port;
    m_deviceName = form.name;
    m_deviceKind = form.kind;
    // m_devicePassword keeps its own copy for the caller until the destructor wipes it.
    orvo::engine::WipeSecret(&form.password);
    EndDialog(IDOK);
}
