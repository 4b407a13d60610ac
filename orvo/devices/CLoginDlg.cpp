/*
 * Shows the login window, restores the remembered entry and lets the operator through when the
 * typed pair passes the check. While opening, the controls are attached and skinned and the
 * language list is filled, because the remembered language is then selected by its place in that
 * list. Picking a language loads the program's shared language table and labels the controls from
 * it. A login attempt passes the length rules, then CurrentUser; success writes the log row, saves
 * the entry and ends with IDOK, while a refusal shows a message and leaves the window open.
 */
#include "CLoginDlg.h"

#include <system_error>
#include <vector>

#include "LoginForm.h"
#include "LoginInfoFile.h"
#include "LoginLanguages.h"
#include "LoginSkin.h"
#include "orvo/controls/CMyFileEx.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/SetDlgItemLangText.h"
#include "orvo/controls/Skins.h"
#include "orvo/controls/UiHelpers.h"
#include "orvo/engine/CADODB.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/OrvoLog.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserAccounts.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/CImageList.h"
#include "platform/ui/CStatic.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
// 267 x 163 units: 401 x 265 pixels, the background picture below a 4-pixel strip. The
// labels get their texts from the language chosen in the dialog itself.
const DialogTemplate kCLoginDlgTemplate =
    Dialog(CLoginDlg::IDD, 267, 163, WS_POPUP,
           {Static(IDC_LOGIN_PICTURE, 4, 2, 40, 12, SS_BITMAP),
            Button(IDC_LOGIN_CLOSE, 248, 1, 16, 15, "X"),
            Static(IDC_LOGIN_LANGUAGE_LABEL, 40, 44, 64, 10, SS_RIGHT),
            Combo(IDC_LOGIN_LANGUAGE, 110, 41, 113, 123, CBS_DROPDOWNLIST | WS_TABSTOP),
            Static(IDC_LOGIN_USER_LABEL, 40, 65, 64, 10, SS_RIGHT),
            Combo(IDC_LOGIN_USER, 110, 62, 113, 100, CBS_DROPDOWN | WS_TABSTOP),
            Static(IDC_LOGIN_PASSWORD_LABEL, 40, 86, 64, 10, SS_RIGHT),
            Edit(IDC_LOGIN_PASSWORD, 110, 83, 113, 14, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP,
                 ExStyle(WS_EX_CLIENTEDGE)),
            Check(IDC_LOGIN_REMEMBER, 110, 103, 113, 11, WS_TABSTOP),
            Check(IDC_LOGIN_AUTO, 40, 103, 64, 11),
            Button(IDC_LOGIN_BUTTON, 73, 127, 53, 17, BS_DEFPUSHBUTTON | WS_TABSTOP),
            Button(IDC_LOGIN_EXIT, 140, 127, 53, 17, WS_TABSTOP)});
// Must stay below the template: objects of one source file are initialised in order, and the
// registrar takes the template as its argument.
const DialogRegistrar kCLoginDlgRegistration(kCLoginDlgTemplate);

constexpr COLORREF kBackground = RGB(180, 180, 180);
constexpr int kBackgroundTop = 4;

} // namespace

// Enter and Esc have no entry here, as the template has no IDOK or IDCANCEL button; they arrive
// through the virtual OnOK and OnCancel.
BEGIN_MESSAGE_MAP(CLoginDlg, CDialog)
ON_CBN_SELCHANGE(IDC_LOGIN_LANGUAGE, &CLoginDlg::OnSelchangeLanguage)
ON_CBN_SELCHANGE(IDC_LOGIN_USER, &CLoginDlg::OnSelchangeUser)
ON_BN_CLICKED(IDC_LOGIN_BUTTON, &CLoginDlg::OnLogin)
ON_BN_CLICKED(IDC_LOGIN_EXIT, &CLoginDlg::OnExit)
ON_BN_CLICKED(IDC_LOGIN_CLOSE, &CLoginDlg::OnCloseButton)
ON_WM_LBUTTONDOWN()
ON_WM_MOUSEMOVE()
ON_WM_LBUTTONUP()
ON_WM_PAINT()
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CLoginDlg::CLoginDlg(CWnd* parent) : CDialog(IDD, parent) {}

// Destroys a window that still exists while the control members attached to it are alive; they are
// destroyed after this body has run.
CLoginDlg::~CLoginDlg() {
    if (m_hWnd)
        DestroyWindow();
}

// Attaches controls only and transfers no values, so names, password and ticks are read and set
// directly where they are needed.
void CLoginDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOGIN_LANGUAGE, m_language);
    DDX_Control(dx, IDC_LOGIN_USER, m_user);
    DDX_Control(dx, IDC_LOGIN_PASSWORD, m_password);
    DDX_Control(dx, IDC_LOGIN_BUTTON, m_login);
    DDX_Control(dx, IDC_LOGIN_EXIT, m_exit);
    DDX_Control(dx, IDC_LOGIN_CLOSE, m_close);
}

BOOL CLoginDlg::OnInitDialog() {
    // Comes first, because the base class runs DoDataExchange and the steps below use the attached
    // members.
    CDialog::OnInitDialog();
    SetUpWindow();
    SkinButtons();
    FillLanguageList();

    // The remembered entry: under the start-up working directory.
    CMyFileEx file;
    file.EnsureFile("LogFile", "Login.dat");
    // With the error code, current_path reports a failure instead of throwing. The path then stays
    // empty, which turns off the loading here and the saving in OnLogin.
    std::error_code ec;
    const std::filesystem::path cwd = std::filesystem::current_path(ec);
    m_infoPath = ec ? std::filesystem::path() : LoginInfoPath(cwd);
    const bool loaded = !m_infoPath.empty() && LoadLoginInfo(m_infoPath, &m_info);
    // Drops whatever a failed load may have left, so RememberedInfo returns a default entry.
    if (!loaded)
        m_info = LoginInfo();
    const LoginStart start = MakeLoginStart(loaded ? &m_info : nullptr, SystemLocaleLangId());
    m_user.SetWindowText(start.userName);
    m_language.SetCurSel(start.languageIndex);
    // SetCurSel sends no selection message, so the handler is called by hand; without it no
    // language would be loaded and the labels would stay empty.
    OnSelchangeLanguage();

    FillUserList();
    // Remember Password keeps only its tick: the password box always starts empty.
    CheckDlgButton(IDC_LOGIN_REMEMBER, start.remember ? BST_CHECKED : BST_UNCHECKED);
    SetDlgItemLangText(this, IDC_LOGIN_REMEMBER, 280);
    // These limits hold back typing only. A name set by the program can be longer, so OnLogin
    // tests the lengths again.
    m_user.LimitText(kLoginFieldMaxChars);
    m_password.SetLimitText(kLoginFieldMaxChars);
    return TRUE;
}

void CLoginDlg::SetUpWindow() {
    // The value must not be null, since a null property could not be told from a missing one.
    SetProp(kWindowProperty, reinterpret_cast<void*>(1));
    // No task-bar button, above every other window, the program's icon.
    ModifyStyleEx(GetExStyle(), WS_EX_TOOLWINDOW);
    // The two flags make the four zeros count for nothing: only the stacking order changes.
    SetWindowPos(&wndTopMost, 0, 0, 0, 0, SWP_NOMOVE | SWP_NOSIZE);
    const HICON icon = LoadIcon(kIconApp);
    SetIcon(icon, TRUE);
    SetIcon(icon, FALSE);
    // Held in a member because OnCtlColor hands out its address for as long as the window is
    // painted.
    m_bkBrush.CreateSolidBrush(kBackground);
    if (auto* picture = dynamic_cast<CStatic*>(GetDlgItem(IDC_LOGIN_PICTURE))) {
        CBitmap bitmap;
        if (bitmap.LoadBitmap(kBmpLoginPicture))
            picture->SetBitmap(&bitmap);
    }
}

void CLoginDlg::SkinButtons() {
    // The small button's look (white caption, no border, transparent) with the login pictures.
    SkinSmallButton(m_close, CString());
    m_close.SetBitmaps(kBmpLoginCloseHover, RGB(0, 0, 0), kBmpLoginCloseNormal, RGB(0, 0, 0));
    // The captions are still empty at this point; LabelControls sets them once a language is
    // loaded.
    SkinSmallButton(m_login, m_login.GetWindowTextString());
    m_login.SetBitmaps(kBmpLoginButtonHover, RGB(0, 0, 0), kBmpLoginButtonNormal, RGB(0, 0, 0));
    SkinSmallButton(m_exit, m_exit.GetWindowTextString());
    m_exit.SetBitmaps(kBmpExitButtonHover, RGB(0, 0, 0), kBmpExitButtonNormal, RGB(0, 0, 0));
    // LabelControls gives this box a text but leaves it out of its hide-and-show list, which would
    // make it visible again.
    if (CWnd* autoLogin = GetDlgItem(IDC_LOGIN_AUTO))
        autoLogin->ShowWindow(SW_HIDE);
}

// The list is unsorted, so entry i keeps position i. That position is what the remembered entry
// stores, so reordering the languages would make a saved index select another one; the language id
// travels as item data.
void CLoginDlg::FillLanguageList() {
    CLangTable* lang = CLangTable::Instance();
    lang->LoadLanguageNames();
    m_language.ResetContent();
    for (int i = 0; i < kLoginLanguageCount; ++i) {
        const int at = m_language.AddString(lang->GetLanguageName(i).c_str());
        m_language.SetItemData(at, kLoginLanguageIds[static_cast<size_t>(i)]);
    }
}

// A failed or empty query is only logged: the user box is an editable drop-down, so a name can
// still be typed.
void CLoginDlg::FillUserList() {
    std::vector<std::string> names;
    if (!orvo::engine::ListLoginNames(&names)) {
        WriteDebugLog("open sqldb failed,Path:%s", CADODB::UserDatabasePath().string().c_str());
        return;
    }
    if (names.empty()) {
        WriteDebugLog("User_Name table is empty");
        return;
    }
    for (const std::string& name : names)
        m_user.AddString(name.c_str());
}

// Without a selection GetCurSel gives CB_ERR, which is no valid item, so English is taken. The
// labels are set after the load, since they come from the table it fills.
void CLoginDlg::OnSelchangeLanguage() {
    const int selected = m_language.GetCurSel();
    const auto langId = static_cast<uint16_t>(
        selected == CB_ERR ? CLangTable::kEnglishLangId : m_language.GetItemData(selected));
    CLangTable* lang = CLangTable::Instance();
    // A language whose file is missing would leave every text of the program empty.
    if (!lang->Load(langId) && langId != CLangTable::kEnglishLangId)
        lang->Load(CLangTable::kEnglishLangId);
    LabelControls();
}

void CLoginDlg::LabelControls() {
    static const std::pair<int, int> kTexts[] = {
        {IDC_LOGIN_LANGUAGE_LABEL, 372}, {IDC_LOGIN_USER_LABEL, 649},
        {IDC_LOGIN_PASSWORD_LABEL, 371}, {IDC_LOGIN_AUTO, 375},
        {IDC_LOGIN_BUTTON, 373},         {IDC_LOGIN_EXIT, 298},
        {IDC_LOGIN_REMEMBER, 280}};
    for (const auto& [control, text] : kTexts)
        SetDlgItemLangText(this, control, text);
    // Hidden and shown again so that their transparent backgrounds are painted anew.
    for (int id : {IDC_LOGIN_LANGUAGE_LABEL, IDC_LOGIN_USER_LABEL, IDC_LOGIN_PASSWORD_LABEL,
                   IDC_LOGIN_REMEMBER}) {
        if (CWnd* label = GetDlgItem(id)) {
            label->ShowWindow(SW_HIDE);
            label->ShowWindow(SW_SHOW);
        }
    }
}

void CLoginDlg::OnSelchangeUser() {
    // No password is ever remembered, so a pick only empties the password box.
    m_password.SetWindowText(CString());
}

// A refusal of 0 means the input may be checked, 721 has a plain message, and other values name a
// length text that needs the limit filled in.
void CLoginDlg::OnLogin() {
    CString name, password;
    // Reads the edit part of the box, so a picked and a typed name are treated alike.
    m_user.GetWindowText(name);
    m_password.GetWindowText(password);
    // The lengths first: a check that passes has already counted the login.
    const int refusal = LoginInputRefusal(name, password);
    if (refusal == 721) {
        ShowMessageById(721, 0);
    } else if (refusal != 0) {
        ShowLengthRefusal(refusal);
    } else {
        CurrentUser* user = CurrentUser::Instance();
        user->SetCredentials(name, password);
        if (!user->CheckLogin()) {
            ShowMessageById(741, 0);
        } else {
            WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LOGIN,
                              CLangTable::Instance()->GetText(373));
            const bool remember = IsDlgButtonChecked(IDC_LOGIN_REMEMBER) == BST_CHECKED;
            // Without a path the login still succeeds; the entry is just not saved.
            if (!m_infoPath.empty())
                SaveLoginInfo(m_infoPath,
                              MakeRememberedLogin(remember, m_language.GetCurSel(), name));
            m_password.SetWindowText(CString()); // no longer needed anywhere
            EndDialog(IDOK);
        }
    }
    // The branches above all fall through to this line, so the local copy is wiped after success
    // and refusal alike. An early return would skip it.
    orvo::engine::WipeSecret(&password);
}

// The limit is passed for both numbers FormatIntRangeText takes.
void CLoginDlg::ShowLengthRefusal(int textId) {
    CLangTable* lang = CLangTable::Instance();
    CWarringDlg box(
        lang->GetText(712),
        FormatIntRangeText(lang->GetText(textId), kLoginFieldMaxChars, kLoginFieldMaxChars), 0,
        nullptr);
    box.DoModal();
}

// With a band of 33, a press at y = 32 starts a drag and one at y = 33 does not. The drag state
// lives in m_drag between the three mouse handlers.
void CLoginDlg::OnLButtonDown(UINT, CPoint point) {
    m_drag.Press(point);
}

void CLoginDlg::OnMouseMove(UINT, CPoint point) {
    m_drag.Move(*this, point);
}

void CLoginDlg::OnLButtonUp(UINT, CPoint) {
    m_drag.Release();
}

// The order matters: the picture goes down first, then the title band and the frame are drawn over
// it.
void CLoginDlg::OnPaint() {
    CPaintDC dc(this);
    CRect client;
    GetClientRect(&client);
    DrawResourceBitmap(dc, kBmpLoginBackground, 0, kBackgroundTop);
    PaintLoginTitleBand(dc, client.Width());
    PaintLoginFrame(dc, client.Width(), client.Height());
}

// Labels get a hollow brush so that the picture shows through them. Nothing then erases a label's
// old text, which is why LabelControls hides and shows the labels after a change.
CBrush* CLoginDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG)
        return &m_bkBrush;
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        return CBrush::Hollow();
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}
