/*
 * Polls the download worker from a timer while a modal backup run lasts and turns each answer into
 * bar positions, a counter text or the end of the run. SetRun and SetFileCount supply the run's
 * data and belong before the first tick. Timer and Cancel button both finish through EndRun, and
 * the shared m_ended keeps whichever comes second from ending the run again.
 */
#include "CBackUpPercentDlg.h"

#include "BackupRules.h"
#include "CBackUpDlg.h"
#include "ResultListLook.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/OperationLog.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCBackUpPercentDlgTemplate = Dialog(
    CBackUpPercentDlg::IDD, 220, 110, WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME,
    TextId(987),
    {Static(IDC_BACKUP_FILE_CAPTION, 10, 24, 60, 9, TextId(988)),
     Static(IDC_BACKUP_FILE_COUNTER, 150, 24, 60, 9, SS_RIGHT),
     Progress(IDC_BACKUP_FILE_BAR, 10, 35, 200, 11),
     Static(IDC_BACKUP_TOTAL_CAPTION, 10, 52, 60, 9, TextId(989)),
     Progress(IDC_BACKUP_TOTAL_BAR, 10, 63, 200, 11), Static(IDC_BACKUP_OFFLINE, 10, 78, 200, 9),
     Button(IDCANCEL, 90, 91, 40, 14, WS_TABSTOP, TextId(289))});
const DialogRegistrar kCBackUpPercentDlgRegistration(kCBackUpPercentDlgTemplate);
} // namespace

BEGIN_MESSAGE_MAP(CBackUpPercentDlg, CMyDialog)
ON_WM_TIMER()
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
ON_BN_CLICKED(IDCANCEL, &CBackUpPercentDlg::OnCancelButton)
END_MESSAGE_MAP()

CBackUpPercentDlg::CBackUpPercentDlg(CWnd* parent) : CMyDialog(IDD, parent) {}

void CBackUpPercentDlg::DoDataExchange(CDataExchange* dx) {
    CMyDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BACKUP_FILE_BAR, m_fileBar);
    DDX_Control(dx, IDC_BACKUP_TOTAL_BAR, m_totalBar);
    DDX_Control(dx, IDCANCEL, m_cancel);
}

// A null owner only skips the emptying of the list after a failure, and an empty setRunning only
// skips the clearing of the flag.
void CBackUpPercentDlg::SetRun(CBackUpDlg* owner, uint32_t deviceId,
                               std::function<void(bool)> setRunning) {
    m_owner = owner;
    m_deviceId = deviceId;
    m_setRunning = std::move(setRunning);
}

BOOL CBackUpPercentDlg::OnInitDialog() {
    // The base call comes first because it binds the bar and button members, which the lines below
    // use.
    CMyDialog::OnInitDialog();
    m_brush.CreateSolidBrush(RGB(0xB4, 0xB4, 0xB4));
    if (CWnd* w = GetDlgItem(IDC_BACKUP_OFFLINE))
        w->ShowWindow(SW_HIDE);
    SetTimer(kPollTimer, kPollMs, nullptr);
    for (CTextProgressCtrl* bar : {&m_fileBar, &m_totalBar}) {
        bar->SetRange(0, 100);
        bar->SetShowText(TRUE);
        bar->SetTextForeColour(RGB(0xFE, 0x80, 0x18));
        bar->SetTextBkColour(RGB(0xFE, 0x80, 0x18));
    }
    SetWindowText(LangText(987));
    SetDlgItemText(IDC_BACKUP_FILE_CAPTION, LangText(988));
    SetDlgItemText(IDC_BACKUP_TOTAL_CAPTION, LangText(989));
    SkinSmallButton(m_cancel, LangText(289));
    ResetBars();
    return TRUE;
}

// The handle checks let the view call this before the dialog has a window.
void CBackUpPercentDlg::ResetBars() {
    if (m_fileBar.GetSafeHwnd())
        m_fileBar.SetPos(0);
    if (m_totalBar.GetSafeHwnd())
        m_totalBar.SetPos(0);
}

// m_ended is set before the STOP request, because messages can be handled while a bus request
// waits; a tick or a cancel arriving then returns at once.
void CBackUpPercentDlg::EndRun(int result) {
    m_ended = true;
    if (m_setRunning)
        m_setRunning(false);
    SendBusRequest(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_STOP, {}, nullptr);
    KillTimer(kPollTimer);
    EndDialog(result);
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_REMOTE_BACKUP, LangText(412));
}

void CBackUpPercentDlg::OnTimer(UINT_PTR id) {
    // Killing a timer does not remove a tick that is already queued, so one can still arrive after
    // the end.
    if (id != kPollTimer || m_ended)
        return;
    std::vector<uint8_t> answer;
    DownloadProgress progress;
    const bool answered =
        SendBusRequest(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_PROGRESS, {}, &answer) &&
        DownloadProgress::Decode(answer, &progress);
    if (!answered)
        progress.percent = -1; // a poll without answer ends the run as failed
    if (m_ended)
        return; // cancelled while the poll waited
    const BackupPoll poll = ReadBackupProgress(progress, m_fileCount);
    if (poll.end == BackupPoll::End::Failed) {
        // The run ends before the box opens, since the box handles messages and the timer would
        // otherwise keep polling behind it. IDOK is also the result of a completed run; only a
        // cancel returns IDCANCEL.
        EndRun(IDOK);
        CWarringDlg failed(LangText(712), LangText(150), 0, GetParent());
        failed.DoModal();
        if (m_owner)
            m_owner->ClearList();
        return;
    }
    // Status 0 only shows the warning; the run goes on until the worker's progress ends it.
    if (CDeviceTreeManager::Instance()->GetDeviceStatus(m_deviceId) == 0) {
        if (CWnd* w = GetDlgItem(IDC_BACKUP_OFFLINE)) {
            w->SetWindowText(LangText(1128));
            w->ShowWindow(SW_SHOW);
        }
    }
    // The last values are shown before the completed check, so both bars reach their final
    // position first.
    SetDlgItemText(IDC_BACKUP_FILE_COUNTER, poll.counter.c_str());
    m_fileBar.SetPos(poll.filePercent);
    m_totalBar.SetPos(poll.totalPercent);
    if (poll.end == BackupPoll::End::Completed) {
        EndRun(IDOK);
        CWarringDlg done(LangText(712), LangText(835), 0, GetParent());
        done.DoModal();
    }
}

void CBackUpPercentDlg::OnCancelButton() {
    if (m_ended)
        return; // a late cancel does nothing
    EndRun(IDCANCEL);
}

// Covers a window destroyed without EndRun; after EndRun the timer is already gone.
void CBackUpPercentDlg::OnDestroy() {
    KillTimer(kPollTimer);
    CMyDialog::OnDestroy();
}

// Static texts get a hollow brush so that the grey dialog background shows through them.
CBrush* CBackUpPercentDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_STATIC && dc) {
        dc->SetBkMode(TRANSPARENT);
        const bool warning = wnd && wnd->GetDlgCtrlID() == IDC_BACKUP_OFFLINE;
        dc->SetTextColor(warning ? RGB(0xFF, 0, 0) : RGB(0, 0, 0));
        return CBrush::Hollow();
    }
    return &m_brush;
}
