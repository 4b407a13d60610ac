/*
 * Registers the loading window's template at program start and runs the window: OnInitDialog
 * prepares the brush, bar and text, then each SetProgress call moves the bar and repaints.
 */
#include "CLoadingDlg.h"

#include "orvo/engine/CLangTable.h"
#include "platform/ui/CDC.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCLoadingDlgTemplate =
    Dialog(CLoadingDlg::IDD, 180, 50, WS_POPUP | WS_BORDER,
           {Static(IDC_LOADING_TEXT, 10, 8, 160, 10, SS_CENTER, TextId(748)),
            Progress(IDC_LOADING_PROGRESS, 10, 26, 160, 12)});
const DialogRegistrar kCLoadingDlgRegistration(kCLoadingDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CLoadingDlg, CDialog)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CLoadingDlg::CLoadingDlg() : CDialog(IDD, nullptr) {}

void CLoadingDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOADING_PROGRESS, m_progress);
}

BOOL CLoadingDlg::OnInitDialog() {
    // Created before the base call, so colour requests from then on find a valid brush.
    m_brush.CreateSolidBrush(RGB(180, 180, 180));
    CDialog::OnInitDialog();
    // The base call binds m_progress through DoDataExchange, so the range can be set only after
    // it.
    m_progress.SetRange32(0, 100);
    CenterWindow();
    SetDlgItemText(IDC_LOADING_TEXT, CLangTable::Instance()->GetText(748));
    return TRUE;
}

CBrush* CLoadingDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc)
        dc->SetBkMode(TRANSPARENT);
    return &m_brush;
}

void CLoadingDlg::SetProgress(int percent) {
    // Progress reported before the window exists is dropped and not counted as a repaint.
    if (!GetSafeHwnd())
        return;
    m_progress.SetPos(percent);
    RedrawWindow();
    m_progress.RedrawWindow();
    ++m_repaints;
}
