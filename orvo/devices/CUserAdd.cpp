/*
 * One dialog does two jobs, chosen by the mode: adding an account or changing the password of an
 * existing one. The table m_fields ties each edit to its member, refusal text, guard and last
 * accepted text, and the opening, typing and OK code all walk or use it. Typing runs a character
 * check that puts the last accepted text back when it refuses. OK reads the edits again, tests
 * them, looks the account up and then adds or updates it; success wipes the passwords, writes a
 * log row and ends with IDOK.
 */
#include "CUserAdd.h"

#include "AccountRules.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/controls/Skins.h"
#include "orvo/controls/UiHelpers.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/engine/UserRight.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
constexpr DWORD kEdit = ES_AUTOHSCROLL | WS_TABSTOP;
constexpr DWORD kPassword = ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP;
// The new password pair and the level pair lie on the same spot, at x 2 and 66; OnInitDialog hides
// the pair its mode does not use.
const DialogTemplate kCUserAddTemplate =
    Dialog(CUserAdd::IDD, 287, 110, WS_POPUP,
           {Static(IDC_USERADD_TITLE, 13, 5, 34, 8), Button(IDC_USERADD_CLOSE, 265, 2, 18, 13, "X"),
            Static(IDC_USERADD_NAME_LABEL, 2, 35, 61, 8, SS_RIGHT),
            Edit(IDC_USERADD_NAME, 66, 33, 72, 14, kEdit, ExStyle(WS_EX_CLIENTEDGE)),
            Static(IDC_USERADD_PASSWORD_LABEL, 144, 35, 61, 8, SS_RIGHT),
            Edit(IDC_USERADD_PASSWORD, 207, 33, 72, 14, kPassword, ExStyle(WS_EX_CLIENTEDGE)),
            Static(IDC_USERADD_NEW_LABEL, 2, 56, 61, 8, SS_RIGHT),
            Edit(IDC_USERADD_NEW_PASSWORD, 66, 54, 72, 14, kPassword, ExStyle(WS_EX_CLIENTEDGE)),
            Static(IDC_USERADD_LEVEL_LABEL, 2, 56, 61, 8, SS_RIGHT),
            Combo(IDC_USERADD_LEVEL, 66, 54, 72, 83, CBS_DROPDOWNLIST),
            Static(IDC_USERADD_CONFIRM_LABEL, 144, 56, 61, 8, SS_RIGHT),
            Edit(IDC_USERADD_CONFIRM, 207, 55, 72, 14, kPassword, ExStyle(WS_EX_CLIENTEDGE)),
            Button(IDOK, 88, 89, 39, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, TextId(288)),
            Button(IDCANCEL, 153, 89, 39, 14, WS_TABSTOP, TextId(289))});
const DialogRegistrar kCUserAddRegistration(kCUserAddTemplate);

constexpr COLORREF kGrey = RGB(0xB4, 0xB4, 0xB4);
constexpr int kStripHeight = 33;

} // namespace

BEGIN_MESSAGE_MAP(CUserAdd, CDialog)
ON_BN_CLICKED(IDOK, &CUserAdd::OnOkClicked)
ON_BN_CLICKED(IDC_USERADD_CLOSE, &CUserAdd::OnCloseClicked)
ON_EN_CHANGE(IDC_USERADD_NAME, &CUserAdd::OnNameChanged)
ON_EN_CHANGE(IDC_USERADD_PASSWORD, &CUserAdd::OnPasswordChanged)
ON_EN_CHANGE(IDC_USERADD_CONFIRM, &CUserAdd::OnConfirmChanged)
ON_EN_CHANGE(IDC_USERADD_NEW_PASSWORD, &CUserAdd::OnNewPasswordChanged)
ON_WM_PAINT()
ON_WM_CTLCOLOR()
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
END_MESSAGE_MAP()

CUserAdd::CUserAdd(CWnd* parent, int mode)
    : CDialog(IDD, parent),
      m_mode(mode), m_fields{{IDC_USERADD_NAME, &m_name, 977, false, {}},
                             {IDC_USERADD_PASSWORD, &m_password, 978, false, {}},
                             {IDC_USERADD_CONFIRM, &m_confirm, 978, false, {}},
                             {IDC_USERADD_NEW_PASSWORD, &m_newPassword, 978, false, {}}} {}

// Covers the cancelled and refused ways out, which do not reach the wipe at the end of
// OnOkClicked.
CUserAdd::~CUserAdd() {
    WipeSecrets();
    if (m_hWnd)
        DestroyWindow();
}

void CUserAdd::WipeSecrets() {
    for (CString* secret : {&m_password, &m_confirm, &m_newPassword})
        orvo::engine::WipeSecret(secret);
    // Starts at 1 because entry 0 is the name. The constructor must keep the name first and the
    // three passwords after it.
    for (int i = 1; i < 4; ++i)
        orvo::engine::WipeSecret(&m_fields[i].accepted);
}

// Used on opening to bring the members into the controls, so a name set by the caller before
// DoModal appears in the edit. OnOkClicked reads the edits itself.
void CUserAdd::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_USERADD_NAME, m_nameEdit);
    DDX_Control(dx, IDOK, m_ok);
    DDX_Control(dx, IDCANCEL, m_cancel);
    DDX_Control(dx, IDC_USERADD_CLOSE, m_close);
    DDX_Text(dx, IDC_USERADD_NAME, m_name);
    DDX_Text(dx, IDC_USERADD_PASSWORD, m_password);
    DDX_Text(dx, IDC_USERADD_CONFIRM, m_confirm);
    DDX_Text(dx, IDC_USERADD_NEW_PASSWORD, m_newPassword);
    DDX_CBIndex(dx, IDC_USERADD_LEVEL, m_level);
}

BOOL CUserAdd::OnInitDialog() {
    // The guards stay set while the exchange fills the edits: no check runs on that.
    for (CheckedField& f : m_fields)
        f.guard = true;
    CDialog::OnInitDialog();
    m_brush.CreateSolidBrush(kGrey);
    static const std::pair<int, int> kLabels[] = {{IDC_USERADD_NAME_LABEL, 649},
                                                  {IDC_USERADD_PASSWORD_LABEL, 633},
                                                  {IDC_USERADD_NEW_LABEL, 645},
                                                  {IDC_USERADD_LEVEL_LABEL, 650},
                                                  {IDC_USERADD_CONFIRM_LABEL, 646}};
    for (const auto& [control, text] : kLabels)
        SetDlgItemLangText(this, control, text);
    SkinSmallButton(m_ok, LangText(288));
    SkinSmallButton(m_cancel, LangText(289));
    m_close.SetBitmaps(LoadIcon(kIconCloseHover), kNoKey, LoadIcon(kIconCloseNormal), kNoKey);
    m_close.DrawTransparent();
    m_close.DrawBorder(FALSE);

    if (auto* level = dynamic_cast<CComboBox*>(GetDlgItem(IDC_USERADD_LEVEL))) {
        level->ResetContent();
        for (int id : {652, 653, 654})
            level->AddString(LangText(id));
        level->SetCurSel(2);
        level->EnableWindow(FALSE);
    }
    // Set apart from the list box because the add path uses the member: level 2 becomes the
    // account value 1u << 2 = 4.
    m_level = 2;
    const bool add = m_mode == USER_DLG_ADD;
    const int newPair[2] = {IDC_USERADD_NEW_LABEL, IDC_USERADD_NEW_PASSWORD};
    const int levelPair[2] = {IDC_USERADD_LEVEL_LABEL, IDC_USERADD_LEVEL};
    // Adding needs no second password and changing needs no level.
    for (int id : add ? newPair : levelPair)
        if (CWnd* w = GetDlgItem(id))
            w->ShowWindow(SW_HIDE);
    // The name picks the account whose password changes, so it cannot be edited in this mode.
    if (!add)
        m_nameEdit.SetReadOnly(TRUE);
    SetDlgItemLangText(this, IDC_USERADD_TITLE, add ? 876 : 877);
    // Runs after the exchange, so the first accepted text is what the edit was opened with. Only
    // then is the guard released and typing checked.
    for (CheckedField& f : m_fields) {
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(f.controlId)))
            edit->SetLimitText(kAccountFieldMaxChars);
        f.accepted = *f.member;
        f.guard = false;
    }
    return TRUE;
}

// Runs on each change of an edit. With "ab" accepted and a forbidden character typed next, the
// message appears, the edit goes back to "ab" and the caret is set to 2, behind the text, as
// replacing the text would leave it at the start.
void CUserAdd::CheckField(CheckedField& field) {
    if (field.guard)
        return;
    // Setting the text below raises another change message; without the guard the check would call
    // itself.
    field.guard = true;
    CString text;
    GetDlgItemText(field.controlId, text);
    if (HasForbiddenAccountChar(text)) {
        CWarringDlg box(LangText(712), LangText(field.messageId), 0, this);
        box.DoModal();
        *field.member = field.accepted;
        SetDlgItemText(field.controlId, field.accepted); // guarded: no second check
        if (auto* edit = dynamic_cast<CEdit*>(GetDlgItem(field.controlId))) {
            const int end = static_cast<int>(field.accepted.size());
            edit->SetSel(end, end);
        }
    } else {
        field.accepted = text;
        *field.member = text;
    }
    // The local copy may hold a password, so it is wiped whichever branch ran.
    orvo::engine::WipeSecret(&text);
    field.guard = false;
}

// EndDialog only marks the modal loop to end, so the message still appears afterwards. A negative
// id, as in CancelWith(-1), closes without a message.
void CUserAdd::CancelWith(int textId) {
    EndDialog(IDCANCEL);
    if (textId >= 0)
        ShowMessageById(textId, 0);
}

void CUserAdd::ShowLengthRefusal(int textId) {
    CWarringDlg box(LangText(712),
                    FormatIntRangeText(LangText(textId), static_cast<int>(kAccountFieldMaxChars),
                                       static_cast<int>(kAccountFieldMaxChars)),
                    0, this);
    box.DoModal();
}

// Refusals come in two kinds. An empty or overlong name, a mismatch, a taken name or a wrong
// password ends the dialog with IDCANCEL; an overlong password, a declined empty password or a
// failed lookup returns with the dialog still open.
void CUserAdd::OnOkClicked() {
    for (CheckedField& f : m_fields)
        GetDlgItemText(f.controlId, *f.member);
    const bool add = m_mode == USER_DLG_ADD;
    if (m_name.empty()) {
        CancelWith(721);
        return;
    }
    if (m_name.size() > kAccountFieldMaxChars) {
        EndDialog(IDCANCEL);
        ShowLengthRefusal(805);
        return;
    }
    if (m_password.size() > kAccountFieldMaxChars) {
        ShowLengthRefusal(807);
        return;
    }
    // When changing, m_password holds the current password, so the confirmation is compared with
    // the new one.
    const CString& chosen = add ? m_password : m_newPassword;
    if (chosen != m_confirm) {
        CancelWith(849);
        return;
    }
    // An empty password leaves the account open to anyone: asked first, Cancel stays here.
    if (chosen.empty() && ShowMessageById(722, MB_OKCANCEL) != IDOK)
        return;

    orvo::engine::UserAccount account;
    bool found = false;
    // A false result means the lookup itself failed; an account that does not exist is reported
    // through found.
    if (!orvo::engine::FindUserAccount(m_name, &account, &found))
        return; // reported by the database layer; the dialog stays open
    CString content;
    if (add && !found) {
        if (!orvo::engine::AddUserAccount(m_name, m_password, 1u << m_level)) {
            CancelWith(62);
            return;
        }
        content = AccountLogContent(LangText(649), m_name, LangText(876));
    } else if (!add && found) {
        // The current password must match the stored one before anything is written.
        if (!orvo::engine::CheckStoredPassword(account.storedPassword, m_password)) {
            CancelWith(741);
            return;
        }
        if (!orvo::engine::SetUserPassword(m_name, m_newPassword)) {
            CancelWith(283);
            return;
        }
        // The operator goes on as that account, under the name the list shows.
        CurrentUser* user = CurrentUser::Instance();
        user->SetCredentials(m_name, m_newPassword);
        user->Login();
        content = AccountLogContent(LangText(649), m_name, LangText(573));
    } else {
        // Two cases are left: adding a name that exists shows 724, and changing an account that is
        // no longer found closes silently.
        CancelWith(add ? 724 : -1);
        return;
    }
    // Has to follow the last use of the passwords, as SetCredentials above still reads
    // m_newPassword. The name is not wiped.
    WipeSecrets();
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_USER_MANAGE, content);
    EndDialog(IDOK);
}

void CUserAdd::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    const int w = client.Width(), h = client.Height();
    // Declared before the source DC, so the DC is destroyed first, while the bitmap selected into
    // it still exists.
    CBitmap band;
    if (band.LoadBitmap(kBmpCaptionBand) && band.GetSize().cx >= 9) {
        CDC source;
        source.CreateCompatibleDC(&dc);
        source.SelectObject(&band);
        const int bh = band.GetSize().cy;
        // An 8-pixel left part, 8-pixel middle pieces, the right end; stretched to the strip.
        dc.StretchBlt(0, 0, 8, kStripHeight, &source, 0, 0, 8, bh, SRCCOPY);
        // The last piece is narrowed to end where the right part begins: with w = 430 it starts at
        // 416 and is min(8, 6) = 6 wide, ending at 422.
        for (int x = 8; x < w - 8; x += 8)
            dc.StretchBlt(x, 0, std::min(8, w - 8 - x), kStripHeight, &source, 4, 0, 8, bh,
                          SRCCOPY);
        dc.StretchBlt(w - 8, 0, 8, kStripHeight, &source, band.GetSize().cx - 8, 0, 8, bh, SRCCOPY);
        // The strip's top two rows as the bottom edge.
        dc.StretchBlt(0, h - 2, w, 2, &source, 0, 0, band.GetSize().cx, 2, SRCCOPY);
    }
    // The side edges start inside the strip, over its lowest 7 rows, so they are drawn after it.
    // They end at 26 + h - 28 = h - 2, where the bottom edge begins.
    dc.FillSolidRect(0, 26, 2, h - 28, RGB(0x72, 0x74, 0x76));
    dc.FillSolidRect(w - 2, 26, 2, h - 28, RGB(0x39, 0x39, 0x39));
}

CBrush* CUserAdd::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG)
        return &m_brush;
    // Must come before the static test: a read-only edit asks for its colours as a static control
    // and would get the hollow brush, leaving old text unerased.
    if (wnd == &m_nameEdit && m_mode != USER_DLG_ADD) {
        dc->SetTextColor(RGB(0, 0, 0));
        dc->SetBkColor(kGrey);
        return &m_brush;
    }
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        // The title lies on the caption strip and is white; the labels on the grey area are black.
        dc->SetTextColor(wnd && wnd->GetDlgCtrlID() == IDC_USERADD_TITLE ? RGB(255, 255, 255)
                                                                         : RGB(0, 0, 0));
        return CBrush::Hollow();
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}

// The three mouse handlers only pass the event on; m_drag keeps the state of the drag between
// them.
void CUserAdd::OnLButtonDown(UINT, CPoint point) {
    m_drag.Press(point);
}

void CUserAdd::OnMouseMove(UINT, CPoint point) {
    m_drag.Move(*this, point);
}

void CUserAdd::OnLButtonUp(UINT, CPoint) {
    m_drag.Release();
}
