// The main window's small services: operation-log rows, the 30-minute log
// purge, the free-space test, the printable-text test, the recording
// question and the disk-space watch's steps on the GUI thread.
#include "CKelmUIDlg.h"

#include "MainMessages.h"
#include "orvo/controls/CWarringDlg.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/OperationLog.h"
#include "platform/ui/Shell.h"

void CKelmUIDlg::WriteOperationLog(int majorType, int minorType, const CString& content) {
    ::WriteOperationLog(majorType, minorType, content);
}

void CKelmUIDlg::OnTimer(UINT_PTR id) {
    // The purge needs the keeping codes; a tick that cannot read them purges nothing.
    if (id == kPurgeTimer)
        orvo::engine::RunLogRetention();
    Default();
}

BOOL CKelmUIDlg::IsDiskSpaceLow(const CString& path, DWORD minimumMB) {
    uint64_t freeBytes = 0, totalBytes = 0;
    if (!platform::ui::GetDiskFreeSpace(path, &freeBytes, &totalBytes))
        return FALSE; // unknown counts as enough
    return freeBytes / 1048576 < minimumMB ? TRUE : FALSE;
}

BOOL CKelmUIDlg::IsPrintableAscii(const CString& text) {
    for (const char c : text)
        if (static_cast<signed char>(c) < 32 || c > 126)
            return FALSE;
    return TRUE;
}

int CKelmUIDlg::IsAnyRecording() const {
    return SidePanel ? SidePanel->IsAnyRecording() : 0;
}

void CKelmUIDlg::StartDiskWatch() {
    CDiskWatch::Setup setup;
    setup.window = m_hWnd;
    setup.recordFolder = m_app.RecordFolder;
    setup.backupFolder = m_app.BackupFolder;
    setup.backupRunning = &BackupRunning;
    setup.readFolders = [app = &m_app](std::string* record, std::string* backup) {
        const AppSettings::Folders folders = app->LocalFolders();
        *record = folders.record;
        *backup = folders.backup;
    };
    setup.isLow = [](const std::string& path, uint32_t minimumMB) {
        return IsDiskSpaceLow(path, minimumMB) != FALSE;
    };
    m_diskWatch.Start(std::move(setup));
}

void CKelmUIDlg::StopDiskWatch() {
    m_diskWatch.Stop();
}

LRESULT CKelmUIDlg::OnDiskWatchStep(WPARAM step, LPARAM) {
    const CString caption = CLangTable::Instance()->GetText(712);
    if (step == CDiskWatch::kStepRecord && IsAnyRecording()) {
        // The live bar's record all stops every recording.
        LivePanel.SendMessage(WM_COMMAND, IDC_LIVE_RECORD_ALL, 0);
        CWarringDlg warning(caption, CLangTable::Instance()->GetText(991), 0, this);
        warning.DoModal();
    } else if (step == CDiskWatch::kStepBackup && IsBackupRunning()) {
        BackupPanel.CancelBackup();
        CWarringDlg warning(caption, CLangTable::Instance()->GetText(1131), 0, this);
        warning.DoModal();
    }
    m_diskWatch.StepDone();
    return 0;
}
