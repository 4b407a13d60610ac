/*
 * Shows the lock box and ends it when CurrentUser accepts the typed password. OnInitDialog offers
 * one name, taken from CurrentUser's record, and creates m_scope, which holds back the program's
 * other windows until OnDestroy releases it. OnUnlock ends the dialog only after CheckLogin
 * succeeds, while Esc and the close command are swallowed. The remaining handlers paint the window
 * in the look of the login box and let it be dragged by its title band.
 */
#include "CLockDlg.h"

#include "LoginSkin.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/resources/OrvoResources.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
// 267 x 176 units: 401 x 286 pixels, the title band over the background picture. One
// template for every language: the labels and the button keep these texts.
const DialogTemplate kCLockDlgTemplate =
    Dialog(CLockDlg::IDD, 267, 176, WS_POPUP | WS_SYSMENU,
           {Static(IDC_LOCK_USER_LABEL, 40, 56, 64, 10, SS_RIGHT, "User:"),
            Combo(IDC_LOCK_USER, 110, 53, 113, 62, CBS_DROPDOWNLIST | WS_TABSTOP),
            Static(IDC_LOCK_PASSWORD_LABEL, 40, 81, 64, 10, SS_RIGHT, "Password:"),
            Edit(IDC_LOCK_PASSWORD, 110, 78, 113, 14, ES_PASSWORD | ES_AUTOHSCROLL | WS_TABSTOP,
                 ExStyle(WS_EX_CLIENTEDGE)),
            Button(IDOK, 110, 108, 53, 17, BS_DEFPUSHBUTTON | WS_TABSTOP, "OK")});
// Must stay below the template: objects of one source file are initialized in the order of their
// definition.
const DialogRegistrar kCLockDlgRegistration(kCLockDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CLockDlg, CDialog)
ON_WM_SYSCOMMAND()
ON_WM_NCHITTEST()
ON_WM_ERASEBKGND()
ON_WM_CTLCOLOR()
ON_WM_DESTROY()
END_MESSAGE_MAP()

CLockDlg::CLockDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The window goes while this class is still whole, so OnDestroy can still run and release m_scope.
CLockDlg::~CLockDlg() {
    if (m_hWnd)
        DestroyWindow();
}

void CLockDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOCK_USER, m_user);
    DDX_Control(dx, IDC_LOCK_PASSWORD, m_password);
    DDX_Control(dx, IDOK, m_ok);
}

BOOL CLockDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    CurrentUserRecord record;
    CurrentUser::Instance()->GetRecord(&record);
    m_user.ResetContent();
    // The only row, selected at once: the lock offers no other user to unlock it.
    m_user.AddString(record.userName);
    m_user.SetCurSel(0);
    SkinSmallButton(m_ok, m_ok.GetWindowTextString());
    m_ok.SetBitmaps(kBmpLoginButtonHover, RGB(0, 0, 0), kBmpLoginButtonNormal, RGB(0, 0, 0));
    // From here on no other window of the program takes input.
    m_scope = std::make_unique<platform::ui::ApplicationModalScope>(this);
    GotoDlgCtrl(&m_password);
    return FALSE; // the focus is set
}

BOOL CLockDlg::PreTranslateMessage(MSG* msg) {
    // Caught before the base call, where the dialog's keyboard handling would turn Esc into a
    // cancel command.
    if (msg && msg->message == WM_KEYDOWN && msg->wParam == VK_ESCAPE)
        return TRUE; // swallowed: Esc does not end the lock
    return CDialog::PreTranslateMessage(msg);
}

void CLockDlg::OnUnlock() {
    CString name, password;
    m_user.GetLBText(m_user.GetCurSel(), name);
    m_password.GetWindowText(password);
    CurrentUser* user = CurrentUser::Instance();
    // CheckLogin takes no arguments and works on what was set here, so this call has to come
    // first.
    user->SetCredentials(name, password);
    // Clears the local copy as soon as it was handed over, on success and failure alike.
    orvo::engine::WipeSecret(&password);
    if (user->CheckLogin()) {
        m_password.SetWindowText(CString()); // no longer needed anywhere
        EndDialog(IDOK);
        return;
    }
    ShowMessageById(741, 0);
    GotoDlgCtrl(&m_password);
    // Selects the whole refused entry, so the next key typed replaces it.
    m_password.SetSel(0, -1);
}

void CLockDlg::OnSysCommand(UINT id, LPARAM lParam) {
    // The system uses the low four bits of the command itself: 0xF063 masked gives 0xF060, which
    // is SC_CLOSE. A plain comparison would miss it.
    if ((id & 0xFFF0) == SC_CLOSE)
        return; // Alt+F4 and the window manager's close leave the lock up
    CDialog::OnSysCommand(id, lParam);
}

LRESULT CLockDlg::OnNcHitTest(CPoint point) {
    CRect window;
    GetWindowRect(&window);
    // The point is in screen coordinates, so the window's corner is subtracted: x 520 in a window
    // at 500 gives 20. Answering HTCAPTION makes the band act as the caption this window lacks.
    const int dx = point.x - window.left, dy = point.y - window.top;
    if (dx >= 0 && dx < kBandWidth && dy >= 0 && dy < kBandHeight)
        return HTCAPTION;
    return CDialog::OnNcHitTest(point);
}

BOOL CLockDlg::OnEraseBkgnd(CDC* dc) {
    if (!dc)
        return TRUE;
    CRect client;
    GetClientRect(&client);
    // The order matters: the grey fill covers everything, band and picture go over it, and the
    // frame comes last so that nothing paints over it.
    dc->FillSolidRect(client, RGB(180, 180, 180));
    PaintLoginTitleBand(*dc, client.Width());
    DrawResourceBitmap(*dc, kBmpLoginBackground, 0, kLoginTitleBand);
    PaintLoginFrame(*dc, client.Width(), client.Height());
    return TRUE;
}

CBrush* CLockDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        return CBrush::Hollow();
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}

void CLockDlg::OnDestroy() {
    // Gives input back to the other windows however the dialog is destroyed, not just after an
    // unlock.
    m_scope.reset();
    CDialog::OnDestroy();
}
