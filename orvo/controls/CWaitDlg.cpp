/*
 * Puts up a dark notice that stays painted while its caller blocks. ShowWaiting does the whole
 * opening: Create runs OnInitDialog, which makes the background brush, and painting then asks
 * OnCtlColor for it. Hiding and destroying the window is left to the caller.
 */
#include "CWaitDlg.h"

#include "orvo/engine/CLangTable.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCWaitDlgTemplate =
    Dialog(CWaitDlg::IDD, 242, 112, WS_POPUP | WS_SYSMENU | DS_SETFONT,
           {Static(IDC_WAIT_TEXT, 69, 46, 120, 8, SS_LEFT)});
const DialogRegistrar kCWaitDlgRegistration(kCWaitDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CWaitDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWaitDlg::CWaitDlg(CWnd* parent) : CDialog(IDD, parent) {}

BOOL CWaitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bkBrush.CreateSolidBrush(kBackground);
    return TRUE;
}

CBrush* CWaitDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    CBrush* brush = CDialog::OnCtlColor(dc, wnd, kind);
    // The dialog gets a member brush because the returned pointer is used after this call ends.
    // The static gets a hollow one, so the dark ground shows behind its white text.
    if (kind == CTLCOLOR_DLG)
        return &m_bkBrush;
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        return CBrush::Hollow();
    }
    return brush;
}

BOOL CWaitDlg::ShowWaiting(CWnd* parent) {
    if (!Create(IDD, parent))
        return FALSE;
    const int x = GetSystemMetrics(SM_CXSCREEN) / 2 - 100;
    const int y = GetSystemMetrics(SM_CYSCREEN) / 2 - 100;
    SetWindowPos(&CWnd::wndTopMost, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_WAIT_TEXT, CLangTable::Instance()->GetText(830));
    // Paints now: a caller that blocks next would not get back to its message loop to handle
    // WM_PAINT.
    UpdateWindow();
    return TRUE;
}
