#pragma once
/**
 * CBackUpDlg (template 438): the remote backup view. Lists the segments of a
 * time search (kept with their rows), lets the operator tick them and backs
 * the ticked ones up into the configured backup folder through the download
 * worker (mailbox 4), showing the modal CBackUpPercentDlg while the run lasts.
 *
 * Threads: GUI thread, except CancelBackup, which any thread may call: off
 * the GUI thread it hands the cancel to the view's own window and waits until
 * the GUI has run it (or the view is gone, or *stop is set).
 */
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <span>
#include <vector>

#include "BackupHost.h"
#include "PlaybackRecords.h"
#include "orvo/controls/CMyLsitCtrl.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CDialog.h"

class CBackUpPercentDlg;

constexpr int IDC_BACKUP_LIST = 1484, IDC_BACKUP_ALL = 1089, IDC_BACKUP_INVERSE = 1090,
              IDC_BACKUP_BROWSE = 1094, IDC_BACKUP_START = 1092, IDC_BACKUP_FOLDER = 1093,
              IDC_BACKUP_COUNT = 1514;
/** The view's private message: run a cancel handed over from another thread (ticket, 0). */
constexpr UINT WM_BACKUP_CANCEL_HANDOVER = WM_USER + 1351;

class CBackUpDlg : public CDialog {
public:
    enum { IDD = 438 };
    explicit CBackUpDlg(CWnd* parent = nullptr);
    ~CBackUpDlg() override;
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override;

    void SetHost(BackupHost host) { m_host = std::move(host); }
    void ClearList();
    /** Lists the segments; a camera's are sorted by channel, then start, in place. */
    void FillList(RecordTimeItem* segments, int count);
    void Relayout(int cx, int cy);
    void Relayout(CSize) { Relayout(0, 0); }
    /** Cancels the open progress dialog as its Cancel button does; nothing without one. */
    void CancelBackup(const std::atomic<bool>* stop = nullptr);
    /** How often CancelBackup was called (the disk watch and the close path). */
    int CancelCount() const { return m_cancelCalls.load(); }

    uint32_t DeviceId() const { return m_deviceId; }
    const std::vector<RecordTimeItem>& Segments() const { return m_segments; }
    CMyLsitCtrl& List() { return m_list; }
    bool RunOpen() const { return m_percentDlg != nullptr; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnCheckAll();
    void OnInverse();
    void OnBackup();
    void OnPaint();
    void OnDestroy();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    LRESULT OnCancelHandover(WPARAM ticket, LPARAM);
    void CancelOpenRun();

    std::string m_folder;
    uint32_t m_deviceId = 0;
    CBrush m_brush;
    CMyLsitCtrl m_list;
    CButtonST m_all, m_inverse, m_browse, m_backup;
    CBackUpPercentDlg* m_percentDlg = nullptr;
    std::vector<RecordTimeItem> m_segments;
    BackupHost m_host;

    std::atomic<int> m_cancelCalls{0};
    std::mutex m_cancelLock;
    std::condition_variable m_cancelServed;
    uint64_t m_cancelTickets = 0, m_cancelsDone = 0;
    bool m_closed = false;
};
