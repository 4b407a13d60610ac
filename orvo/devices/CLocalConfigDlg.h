#pragma once
/**
 * CLocalConfigDlg (template 351): the main window's local settings view. The
 * snapshot, backup and record folders with their Browse buttons and the
 * record-file length (block 0x0F01 of config.dat), and how long alarm and
 * operation log rows are kept (block 0x0F02). No Apply button: each change
 * needs RIGHT_LOCAL_CONFIG, is written to config.dat first and, only when the
 * write succeeded, shown, put into effect through the host (the application
 * object's folders and minutes) and logged. A failed write shows "Save
 * Failed!" and changes nothing; a list springs back to the stored value.
 *
 * A config.dat that will not open shows text 778 once and leaves the view's
 * controls disabled. Enter and Esc do nothing (config.dat stays open).
 * MakeDirectoryPath is also used by the main window at its start.
 * GUI thread.
 */
#include <string>

#include "LocalConfigHost.h"
#include "orvo/engine/LocalConfigFormat.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CButtonST.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_LOCAL_SNAP_GROUP = 1515, IDC_LOCAL_SNAP_LABEL = 1166, IDC_LOCAL_SNAP_PATH = 1124,
              IDC_LOCAL_SNAP_BROWSE = 1134, IDC_LOCAL_BACKUP_GROUP = 1623,
              IDC_LOCAL_BACKUP_LABEL = 1616, IDC_LOCAL_BACKUP_PATH = 1613,
              IDC_LOCAL_BACKUP_BROWSE = 1617, IDC_LOCAL_RECORD_GROUP = 1622,
              IDC_LOCAL_RECORD_LABEL = 1619, IDC_LOCAL_RECORD_PATH = 1612,
              IDC_LOCAL_RECORD_BROWSE = 1614, IDC_LOCAL_PACK_LABEL = 1620,
              IDC_LOCAL_PACK_TIME = 1621, IDC_LOCAL_LOG_GROUP = 1624,
              IDC_LOCAL_ALARM_KEEP_LABEL = 1625, IDC_LOCAL_OPERATION_KEEP_LABEL = 1626,
              IDC_LOCAL_ALARM_KEEP = 1627, IDC_LOCAL_OPERATION_KEEP = 1628;

class CLocalConfigDlg : public CDialog {
public:
    enum { IDD = 351 };

    explicit CLocalConfigDlg(CWnd* parent = nullptr);
    ~CLocalConfigDlg() override;
    /** Who answers IsAnyRecording, stops recordings and takes the new values. */
    void SetHost(LocalConfigHost* host) { m_host = host; }

    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override {}
    void OnCancel() override {}

    /** Keeps place and width and makes the view 24 pixels less high than it was placed. */
    void Relayout(int cx, int cy);
    void Relayout(CSize growth) { Relayout(growth.cx, growth.cy); }
    /** The folder walk of LocalSettings.h. */
    static bool MakeDirectoryPath(const std::string& path);

    /** What the view holds as stored. */
    const LocalFoldersRecord& Folders() const { return m_folders; }
    int AlarmKeep() const { return m_alarmKeep; }
    int OperationKeep() const { return m_operationKeep; }
    /** False when config.dat could not be opened or read. */
    bool ConfigReady() const { return m_ready; }

    DECLARE_MESSAGE_MAP()

protected:
    enum class Folder { Snap, Backup, Record };

    void OnBrowseSnapPath() { BrowseFolder(Folder::Snap); }
    void OnBrowseBackupPath() { BrowseFolder(Folder::Backup); }
    void OnBrowseRecordPath() { BrowseFolder(Folder::Record); }
    void OnSelchangePackTime();
    void OnSelchangeAlarmLogKeep() { ChangeKeep(m_alarmKeepList, &m_alarmKeep, 922); }
    void OnSelchangeOperationLogKeep() { ChangeKeep(m_operationKeepList, &m_operationKeep, 923); }
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);

    bool LoadSettings();
    /** Writes the candidate folders with the keep lists' selections; true when written. */
    bool SaveSettings(const LocalFoldersRecord& folders);
    /** The folder picker: "" when cancelled, else the folder ending in one "/". */
    std::string BrowseForFolder(const std::string& start);
    void BrowseFolder(Folder which);
    void ChangeKeep(CComboBox& list, int* stored, int labelTextId);
    /** The recording question before a record setting changes; false: leave it. */
    bool StopRecordingFirst();
    void SelectPackTime();
    static void SelectKeep(CComboBox& list, int index);
    void ShowFolders();
    void LogChange(int labelTextId);
    void DisableControls();

    LocalConfigHost* m_host = nullptr;
    CBrush m_grey, m_white;
    CButtonST m_snapBrowse, m_backupBrowse, m_recordBrowse;
    CComboBox m_packTime, m_alarmKeepList, m_operationKeepList;
    LocalFoldersRecord m_folders;
    int m_alarmKeep = 0;
    int m_operationKeep = 0;
    bool m_ready = false;
    int m_laidHeight = -1;
};
