/*
 * Lists the recordings found on one device and downloads the ticked ones into the configured
 * folder. FillList keeps the segments and their device; OnBackup checks the conditions, sends the
 * requests over the bus and then runs a modal progress dialog, reachable through m_percentDlg only
 * while it is open. List row i must stay m_segments[i], because the ticked row numbers index that
 * vector. CancelBackup may come from another thread: it posts a numbered ticket to the window and
 * waits, with m_cancelLock guarding the tickets and the closed flag.
 */
#include "CBackUpDlg.h"

#include <chrono>
#include <filesystem>

#include "BackupRules.h"
#include "CBackUpPercentDlg.h"
#include "ResultListLook.h"
#include "SearchPanelRules.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/engine/BusRequest.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/DialogBuilders.h"

namespace {
using namespace platform::ui::templates;
const DialogTemplate kCBackUpDlgTemplate =
    Dialog(CBackUpDlg::IDD, 530, 416, WS_CHILD,
           {List(IDC_BACKUP_LIST, 0, 0, 528, 392, LVS_REPORT | LVS_SHOWSELALWAYS | LVS_SINGLESEL),
            Button(IDC_BACKUP_ALL, 2, 396, 40, 14), Button(IDC_BACKUP_INVERSE, 48, 396, 40, 14),
            Button(IDC_BACKUP_START, 94, 396, 40, 14), Button(IDC_BACKUP_BROWSE, 140, 396, 40, 14),
            Edit(IDC_BACKUP_FOLDER, 186, 396, 100, 13, ES_AUTOHSCROLL),
            Static(IDC_BACKUP_COUNT, 440, 400, 80, 10)});
const DialogRegistrar kCBackUpDlgRegistration(kCBackUpDlgTemplate);

void Prompt(int textId) {
    CMessageBoxDlg box(LangText(712), LangText(textId), nullptr);
    box.DoModal();
}

std::string DeviceName(uint32_t device) {
    DeviceRecord record;
    if (!CDeviceTreeManager::Instance()->GetDeviceInfo(device, &record))
        return {};
    // The bounded length copes with a name that fills its field without a terminator.
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

bool IsDirectory(const std::string& folder) {
    // The error_code overload makes a missing or unreadable folder return false instead of
    // throwing.
    std::error_code error;
    return std::filesystem::is_directory(folder, error);
}
} // namespace

BEGIN_MESSAGE_MAP(CBackUpDlg, CDialog)
ON_BN_CLICKED(IDC_BACKUP_ALL, &CBackUpDlg::OnCheckAll)
ON_BN_CLICKED(IDC_BACKUP_INVERSE, &CBackUpDlg::OnInverse)
ON_BN_CLICKED(IDC_BACKUP_START, &CBackUpDlg::OnBackup)
ON_WM_PAINT()
ON_WM_DESTROY()
ON_WM_CTLCOLOR()
ON_MESSAGE(WM_BACKUP_CANCEL_HANDOVER, &CBackUpDlg::OnCancelHandover)
END_MESSAGE_MAP()

CBackUpDlg::CBackUpDlg(CWnd* parent) : CDialog(IDD, parent) {}

// The window goes while this object is still whole, since OnDestroy uses the cancel lock and
// condition variable.
CBackUpDlg::~CBackUpDlg() {
    if (m_hWnd)
        DestroyWindow();
}

void CBackUpDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_BACKUP_LIST, m_list);
    DDX_Control(dx, IDC_BACKUP_ALL, m_all);
    DDX_Control(dx, IDC_BACKUP_INVERSE, m_inverse);
    DDX_Control(dx, IDC_BACKUP_BROWSE, m_browse);
    DDX_Control(dx, IDC_BACKUP_START, m_backup);
}

BOOL CBackUpDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    {
        // Undoes the mark left by OnDestroy, so that a page created again accepts cancel calls
        // from other threads.
        std::lock_guard<std::mutex> lock(m_cancelLock);
        m_closed = false;
    }
    m_brush.CreateSolidBrush(RGB(0xB4, 0xB4, 0xB4));
    m_list.SetExtendedStyle(m_list.GetExtendedStyle() | LVS_EX_GRIDLINES | LVS_EX_CHECKBOXES |
                            LVS_EX_FULLROWSELECT);
    // Column 0 has no width; the visible columns are 1 to 4, which is why FillList writes the
    // channel to 2 and the times to 3 and 4.
    m_list.InsertColumn(0, "", LVCFMT_CENTER, 0);
    const std::pair<int, int> columns[] = {{402, 131}, {290, 131}, {376, 262}, {377, 257}};
    int at = 1;
    for (const auto& [text, width] : columns)
        m_list.InsertColumn(at++, LangText(text), LVCFMT_CENTER, width);
    m_list.InitSkinScroll();
    const std::pair<CButtonST*, int> buttons[] = {
        {&m_all, 404}, {&m_inverse, 405}, {&m_browse, 296}, {&m_backup, 411}};
    for (const auto& [button, text] : buttons)
        SkinListButton(*button, text);
    // The destination is always the configured backup folder.
    m_browse.ShowWindow(SW_HIDE);
    if (CWnd* edit = GetDlgItem(IDC_BACKUP_FOLDER))
        edit->ShowWindow(SW_HIDE);
    ShowCountLabel(GetDlgItem(IDC_BACKUP_COUNT), 0);
    return TRUE;
}

// Does not end this child page; the parent gets the cancel as a posted command, after this call
// has returned.
void CBackUpDlg::OnCancel() {
    if (CWnd* main = GetParent())
        main->PostMessage(WM_COMMAND, IDCANCEL, 0);
}

void CBackUpDlg::ClearList() {
    if (m_list.GetSafeHwnd())
        m_list.DeleteAllItems();
    m_segments.clear();
    m_deviceId = 0;
    ShowCountLabel(GetDlgItem(IDC_BACKUP_COUNT), 0);
}

void CBackUpDlg::FillList(RecordTimeItem* segments, int count) {
    m_list.DeleteAllItems();
    // Rows are made from the kept items, not from the raw input, so dropped items cannot shift the
    // row numbers that OnBackup uses.
    m_deviceId = KeepResultItems(segments, count, IsCameraDevice, &m_segments);
    int row = 0;
    for (const RecordTimeItem& s : m_segments) {
        const int at = m_list.InsertItem(row++, "");
        m_list.SetItemText(at, 2, std::to_string(s.channelNumber + 1).c_str());
        m_list.SetItemText(at, 3, ListTimeText(s.start).c_str());
        m_list.SetItemData(at, s.start);
        m_list.SetItemText(at, 4, ListTimeText(s.end).c_str());
    }
    ShowCountLabel(GetDlgItem(IDC_BACKUP_COUNT), static_cast<long>(m_segments.size()));
}

void CBackUpDlg::OnCheckAll() {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetCheck(i, TRUE);
}

void CBackUpDlg::OnInverse() {
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        m_list.SetCheck(i, !m_list.GetCheck(i));
}

// Each check returns before anything is sent, logged or flagged, so a refused backup leaves no
// running state behind.
void CBackUpDlg::OnBackup() {
    if (!RequireUserRight(RIGHT_REMOTE_BACKUP))
        return;
    // An empty list names no device: there is nothing to select, not a
    // disconnected device.
    if (m_list.GetItemCount() == 0) {
        Prompt(833);
        return;
    }
    if (CDeviceTreeManager::Instance()->GetDeviceStatus(m_deviceId) == 0) {
        CWarringDlg offline(LangText(712), LangText(1127), 0, nullptr);
        offline.DoModal();
        return;
    }
    std::vector<int> ticked;
    for (int i = 0; i < m_list.GetItemCount(); ++i)
        if (m_list.GetCheck(i))
            ticked.push_back(i);
    // Without a configured folder the space test is skipped and the folder check further down
    // reports the problem. The test asks for 1024 MB.
    m_folder = BackupFolderWithSlash(m_host.backupFolder ? m_host.backupFolder() : std::string());
    if (!m_folder.empty() && m_host.isDiskSpaceLow && m_host.isDiskSpaceLow(m_folder, 1024)) {
        Prompt(1130);
        return;
    }
    if (ticked.empty()) {
        Prompt(833);
        return;
    }
    std::vector<DownloadRequest> requests;
    // The order matters: requests are built only for a folder that exists. One row that does not
    // fit refuses the whole backup.
    if (m_folder.empty() || !IsDirectory(m_folder) ||
        !BuildDownloadRequests(m_folder, m_segments, ticked, m_deviceId, DeviceName(m_deviceId),
                               &requests)) {
        Prompt(834);
        return;
    }
    std::vector<uint8_t> payload;
    EncodeBusList(std::span<const DownloadRequest>(requests), &payload);
    uint32_t status = 0;
    // A failed call and a refusal are told apart: the first shows text 759, the second the text
    // for its status, such as 765 for 9.
    if (!SendBusRequestStatus(BUS_BOX_DOWNLOAD, BUS_MSG_DOWNLOAD_START, payload, &status)) {
        Prompt(759);
        return;
    }
    if (status != 0) {
        Prompt(BackupStartStatusText(status));
        return;
    }
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_REMOTE_BACKUP, LangText(411));
    // Set only once the start is accepted. This method does not clear the flag; the progress
    // dialog receives the same callback through SetRun.
    if (m_host.setBackupRunning)
        m_host.setBackupRunning(true);
    CBackUpPercentDlg progress(nullptr);
    // The dialog lives on this stack frame, so the pointer must be reset as soon as DoModal
    // returns. Until then the modal loop still dispatches messages, which lets a posted cancel
    // reach the run.
    m_percentDlg = &progress;
    progress.SetRun(this, m_deviceId, m_host.setBackupRunning);
    progress.SetFileCount(static_cast<int>(requests.size()));
    progress.ResetBars();
    progress.DoModal();
    m_percentDlg = nullptr;
}

void CBackUpDlg::CancelOpenRun() {
    if (m_percentDlg)
        m_percentDlg->OnCancelButton();
}

void CBackUpDlg::CancelBackup(const std::atomic<bool>* stop) {
    ++m_cancelCalls;
    // The GUI thread cancels directly; waiting here would block the very thread that has to serve
    // the posted message.
    if (platform::ui::IsGuiThread()) {
        CancelOpenRun();
        return;
    }
    // The closed test, the ticket and the post share one lock, so OnDestroy cannot mark the page
    // closed in between and tickets are posted in number order.
    std::unique_lock<std::mutex> lock(m_cancelLock);
    if (m_closed)
        return;
    const uint64_t ticket = ++m_cancelTickets;
    if (!PostMessage(WM_BACKUP_CANCEL_HANDOVER, static_cast<WPARAM>(ticket), 0))
        return;
    // Waiting releases the lock, so the handover can take it. Setting stop wakes nobody, hence the
    // 100 ms limit, after which the flag is read again.
    while (m_cancelsDone < ticket && !m_closed && !(stop && stop->load()))
        m_cancelServed.wait_for(lock, std::chrono::milliseconds(100));
}

LRESULT CBackUpDlg::OnCancelHandover(WPARAM ticket, LPARAM) {
    // Cancels before reporting the ticket as done, so a released caller knows the run has already
    // been told.
    CancelOpenRun();
    std::lock_guard<std::mutex> lock(m_cancelLock);
    // Serving ticket 5 also releases a caller still waiting on 4; the maximum keeps the mark from
    // moving back.
    m_cancelsDone = std::max<uint64_t>(m_cancelsDone, ticket);
    m_cancelServed.notify_all();
    return 0;
}

void CBackUpDlg::OnDestroy() {
    {
        std::lock_guard<std::mutex> lock(m_cancelLock);
        // Waiting callers must be released here, because messages posted to a destroyed window are
        // not served.
        m_closed = true;
        m_cancelServed.notify_all();
    }
    CDialog::OnDestroy();
}

// Ignores the growth passed in and works from the current client area, so repeated calls do not
// add up.
void CBackUpDlg::Relayout(int, int) {
    if (!GetSafeHwnd())
        return;
    CRect c, l;
    GetClientRect(&c);
    m_list.GetWindowRect(&l);
    ScreenToClient(&l);
    m_list.MoveWindow(l.left, l.top, c.Width() - 2, c.Height() - 38);
    const int w = c.Width() - 2, u = w / 6;
    // A client width of 1202 gives w = 1200 and u = 200, so the columns are 0, 200, 200, 400 and
    // 395, together 5 less than the list.
    const int widths[] = {0, u, u, 2 * u, w - 4 * u - 5};
    for (int i = 0; i < 5; ++i)
        m_list.SetColumnWidth(i, widths[i]);
    int x = l.left + 2;
    const int y = l.top + c.Height() - 38 + 5;
    CWnd* row[] = {&m_all, &m_inverse, &m_backup, &m_browse, GetDlgItem(IDC_BACKUP_FOLDER)};
    for (CWnd* b : row) {
        if (b)
            b->SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        // Advances even for a missing control, so the others keep their places; the two hidden
        // controls come last and leave no visible gap.
        x += 69;
    }
    PlaceCountLabel(this, GetDlgItem(IDC_BACKUP_COUNT));
    m_list.InitSkinScroll();
}

void CBackUpDlg::OnPaint() {
    PaintPanelStrip(this, 2);
}

CBrush* CBackUpDlg::OnCtlColor(CDC* dc, CWnd*, UINT kind) {
    return PanelCtlColor(dc, kind, &m_brush);
}
