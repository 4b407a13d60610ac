#include "CWaitDlg.h"

#include "ControlResources.h"
#include "orvo/engine/CLangTable.h"

BEGIN_MESSAGE_MAP(CWaitDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CWaitDlg::CWaitDlg(CWnd* parent) : CDialog(IDD_WAIT, parent) {
    InstallControlResources();
}

BOOL CWaitDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    m_bkBrush.CreateSolidBrush(kBackground);
    return TRUE;
}

platform::ui::CBrush* CWaitDlg::OnCtlColor(platform::ui::CDC* dc, CWnd* wnd, UINT kind) {
    platform::ui::CBrush* brush = CDialog::OnCtlColor(dc, wnd, kind);
    if (kind == CTLCOLOR_DLG)
        return &m_bkBrush;
    if (kind == CTLCOLOR_STATIC) {
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(255, 255, 255));
        return platform::ui::CBrush::Hollow();
    }
    return brush;
}

BOOL CWaitDlg::ShowWaiting(CWnd* parent) {
    if (!Create(IDD_WAIT, parent))
        return FALSE;
    const int x = platform::ui::GetSystemMetrics(SM_CXSCREEN) / 2 - 100;
    const int y = platform::ui::GetSystemMetrics(SM_CYSCREEN) / 2 - 100;
    SetWindowPos(&CWnd::wndTopMost, x, y, 0, 0, SWP_NOSIZE | SWP_NOACTIVATE);
    ShowWindow(SW_SHOW);
    SetDlgItemText(IDC_WAIT_TEXT, CLangTable::Instance()->GetText(830));
    UpdateWindow();
    return TRUE;
}
