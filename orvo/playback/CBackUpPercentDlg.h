#pragma once
/**
 * CBackUpPercentDlg (template 439): the modal progress of a remote backup
 * run. Timer 1 asks the download worker (mailbox 4) for the progress every
 * second and shows the file counter and both bars. A run ends once, in one of
 * four ways: completed (overall 100 with the last file at 100 %, "Completed"),
 * failed (file percent -1 or a poll without answer, "Download failed!", the
 * view's list emptied), cancelled by the operator or by the disk watch (no
 * message). Each ending clears the backup-running flag, sends one
 * BUS_MSG_DOWNLOAD_STOP and writes one "Stop" log row. A device that goes
 * offline shows text 1128 in red for the rest of the run. GUI thread.
 */
#include <functional>

#include "orvo/controls/CMyDialog.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CTextProgressCtrl.h"

class CBackUpDlg;

constexpr int IDC_BACKUP_FILE_BAR = 1485, IDC_BACKUP_TOTAL_BAR = 1486,
              IDC_BACKUP_FILE_COUNTER = 1487, IDC_BACKUP_FILE_CAPTION = 1517,
              IDC_BACKUP_TOTAL_CAPTION = 1516, IDC_BACKUP_OFFLINE = 2196;

class CBackUpPercentDlg : public CMyDialog {
public:
    enum { IDD = 439 };
    static constexpr UINT kPollTimer = 1, kPollMs = 1000;

    explicit CBackUpPercentDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnCancel() override { OnCancelButton(); }
    void OnOK() override {}

    void SetFileCount(int count) { m_fileCount = count; }
    void ResetBars();
    /** The view that runs the dialog, its device and the flag's setter. */
    void SetRun(CBackUpDlg* owner, uint32_t deviceId, std::function<void(bool)> setRunning);
    /** Cancels the run (the Cancel button, the disk watch through the view). */
    void OnCancelButton();
    bool Ended() const { return m_ended; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnTimer(UINT_PTR id);
    void OnDestroy();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    /** The common end: flag cleared, one STOP, one "Stop" row, the dialog ended. */
    void EndRun(int result);

    int m_fileCount = 0;
    CBrush m_brush;
    CTextProgressCtrl m_fileBar, m_totalBar;
    CButtonST m_cancel;
    CBackUpDlg* m_owner = nullptr;
    uint32_t m_deviceId = 0;
    std::function<void(bool)> m_setRunning;
    bool m_ended = false;
};
