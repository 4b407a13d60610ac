/*
 * Builds the local settings view and moves values between config.dat, the controls and the host.
 * OnInitDialog fills the lists, opens the config file and lets LoadSettings read both blocks;
 * m_ready turns true only when that succeeded, and no handler saves without it. A new folder or
 * record length is set in a copy of m_folders, which replaces m_folders once SaveSettings has
 * written it. SaveSettings takes the two keeping codes from the lists' current selections, so the
 * order of the rows is part of the stored format.
 */
#include "CLocalConfigDlg.h"
#include "orvo/controls/SetDlgItemLangText.h"

#include <filesystem>
#include <vector>

#include "LocalSettings.h"
#include "orvo/controls/CMessageBoxDlg.h"
#include "orvo/controls/MessageBoxes.h"
#include "orvo/controls/RequireUserRight.h"
#include "orvo/controls/Skins.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CLocalConfigFile.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/DialogBuilders.h"
#include "platform/ui/ModalHook.h"
#include "platform/ui/Shell.h"

namespace {
using namespace platform::ui::templates;
// Read-only, so a path changes only through its Browse button and passes the checks in
// BrowseFolder.
constexpr DWORD kPathBox = ES_AUTOHSCROLL | ES_READONLY;
// A drop-down list without an edit field: the user can pick a row but not type a value.
constexpr DWORD kList = CBS_DROPDOWNLIST | WS_VSCROLL | WS_TABSTOP;
// WS_CHILD makes this a view inside a parent window, not a box of its own. The height of 60 given
// to each combo includes its dropped list.
const DialogTemplate kCLocalConfigDlgTemplate =
    Dialog(CLocalConfigDlg::IDD, 682, 416, WS_CHILD,
           {Group(IDC_LOCAL_SNAP_GROUP, 10, 8, 420, 36, TextId(752)),
            Static(IDC_LOCAL_SNAP_LABEL, 20, 24, 80, 8, TextId(749)),
            Edit(IDC_LOCAL_SNAP_PATH, 105, 22, 250, 12, kPathBox, ExStyle(WS_EX_CLIENTEDGE)),
            Button(IDC_LOCAL_SNAP_BROWSE, 365, 21, 40, 15, WS_TABSTOP, TextId(296)),
            Group(IDC_LOCAL_BACKUP_GROUP, 10, 52, 420, 36, TextId(753)),
            Static(IDC_LOCAL_BACKUP_LABEL, 20, 68, 80, 8, TextId(750)),
            Edit(IDC_LOCAL_BACKUP_PATH, 105, 66, 250, 12, kPathBox, ExStyle(WS_EX_CLIENTEDGE)),
            Button(IDC_LOCAL_BACKUP_BROWSE, 365, 65, 40, 15, WS_TABSTOP, TextId(296)),
            Group(IDC_LOCAL_RECORD_GROUP, 10, 96, 420, 56, TextId(754)),
            Static(IDC_LOCAL_RECORD_LABEL, 20, 112, 80, 8, TextId(751)),
            Edit(IDC_LOCAL_RECORD_PATH, 105, 110, 250, 12, kPathBox, ExStyle(WS_EX_CLIENTEDGE)),
            Button(IDC_LOCAL_RECORD_BROWSE, 365, 109, 40, 15, WS_TABSTOP, TextId(296)),
            Static(IDC_LOCAL_PACK_LABEL, 20, 132, 80, 8, TextId(755)),
            Combo(IDC_LOCAL_PACK_TIME, 105, 130, 60, 60, kList),
            Group(IDC_LOCAL_LOG_GROUP, 10, 160, 420, 56, TextId(921)),
            Static(IDC_LOCAL_ALARM_KEEP_LABEL, 20, 176, 80, 8, TextId(922)),
            Combo(IDC_LOCAL_ALARM_KEEP, 105, 174, 60, 60, kList),
            Static(IDC_LOCAL_OPERATION_KEEP_LABEL, 20, 196, 80, 8, TextId(923)),
            Combo(IDC_LOCAL_OPERATION_KEEP, 105, 194, 60, 60, kList)});
// Objects of one source file are initialized in the order they are defined, so the registrar must
// stay below the template it takes.
const DialogRegistrar kCLocalConfigDlgRegistration(kCLocalConfigDlgTemplate);

// Both the rows of the list and the table in which SelectPackTime looks up the stored minutes. One
// vector for both keeps index and row in step.
const std::vector<std::string> kPackTimes = {"15", "30"};

} // namespace

BEGIN_MESSAGE_MAP(CLocalConfigDlg, CDialog)
ON_BN_CLICKED(IDC_LOCAL_SNAP_BROWSE, &CLocalConfigDlg::OnBrowseSnapPath)
ON_BN_CLICKED(IDC_LOCAL_BACKUP_BROWSE, &CLocalConfigDlg::OnBrowseBackupPath)
ON_BN_CLICKED(IDC_LOCAL_RECORD_BROWSE, &CLocalConfigDlg::OnBrowseRecordPath)
ON_CBN_SELCHANGE(IDC_LOCAL_PACK_TIME, &CLocalConfigDlg::OnSelchangePackTime)
ON_CBN_SELCHANGE(IDC_LOCAL_ALARM_KEEP, &CLocalConfigDlg::OnSelchangeAlarmLogKeep)
ON_CBN_SELCHANGE(IDC_LOCAL_OPERATION_KEEP, &CLocalConfigDlg::OnSelchangeOperationLogKeep)
ON_WM_CTLCOLOR()
END_MESSAGE_MAP()

CLocalConfigDlg::CLocalConfigDlg(CWnd* parent) : CDialog(IDD, parent) {}

// Destroys the window while this class and its control members still exist; in the base destructor
// they would already be gone.
CLocalConfigDlg::~CLocalConfigDlg() {
    if (m_hWnd)
        DestroyWindow();
}

bool CLocalConfigDlg::MakeDirectoryPath(const std::string& path) {
    // The leading :: picks the free function. Without it the member would call itself without end.
    return ::MakeDirectoryPath(path);
}

// Ties the members to their controls. OnInitDialog uses them right after the base call, so a new
// control member needs its line here.
void CLocalConfigDlg::DoDataExchange(CDataExchange* dx) {
    CDialog::DoDataExchange(dx);
    DDX_Control(dx, IDC_LOCAL_SNAP_BROWSE, m_snapBrowse);
    DDX_Control(dx, IDC_LOCAL_BACKUP_BROWSE, m_backupBrowse);
    DDX_Control(dx, IDC_LOCAL_RECORD_BROWSE, m_recordBrowse);
    DDX_Control(dx, IDC_LOCAL_PACK_TIME, m_packTime);
    DDX_Control(dx, IDC_LOCAL_ALARM_KEEP, m_alarmKeepList);
    DDX_Control(dx, IDC_LOCAL_OPERATION_KEEP, m_operationKeepList);
}

BOOL CLocalConfigDlg::OnInitDialog() {
    CDialog::OnInitDialog();
    for (CButtonST* b : {&m_snapBrowse, &m_backupBrowse, &m_recordBrowse})
        SkinSmallButton(*b, LangText(296));
    // The row index is the stored code: 0 is the "1 " row, 1 the "15 " row and 2 the "30 " row.
    // Inserting or reordering rows would change the meaning of values already saved.
    for (CComboBox* list : {&m_alarmKeepList, &m_operationKeepList}) {
        list->ResetContent();
        for (const char* days : {"1 ", "15 ", "30 "})
            list->AddString((CString(days) + LangText(924)).c_str());
    }
    m_packTime.ResetContent();
    for (const std::string& entry : kPackTimes)
        m_packTime.AddString(entry.c_str());
    m_packTime.SetCurSel(0);
    // Created before the config file is opened, so OnCtlColor has its brushes also when the view
    // stays disabled.
    m_grey.CreateSolidBrush(RGB(180, 180, 180));
    m_white.CreateSolidBrush(RGB(255, 255, 255));

    CLocalConfigFile* file = CLocalConfigFile::Instance();
    // LoadSettings runs only if Open succeeded, and it relies on the lists being filled above. On
    // failure m_ready stays false, which blocks the handlers as well as the disabled controls do.
    if (!file->Open(LocalDeviceRecord::Standard()) || !LoadSettings()) {
        // The program goes on; the view only shows that its settings cannot be had.
        AfxMessageBox(LangText(778));
        DisableControls();
        return TRUE;
    }
    m_ready = true;
    return TRUE;
}

void CLocalConfigDlg::DisableControls() {
    for (CWnd* child : Children())
        child->EnableWindow(FALSE);
}

// Reads the folders block and the keeping block. The members are set only after both were read, so
// a false return leaves them as they were.
bool CLocalConfigDlg::LoadSettings() {
    CLocalConfigFile* file = CLocalConfigFile::Instance();
    std::vector<uint8_t> set;
    const uint16_t folderType = local_config::kLocalFoldersType;
    LocalFoldersRecord folders;
    // The record starts 24 bytes into the set that ReadBlocks delivers. The size is checked before
    // Decode gets the pointer, so a short set is refused and not read past its end.
    if (!file->ReadBlocks(std::span<const uint16_t>(&folderType, 1), &set) ||
        set.size() < 24 + local_config::kLocalFoldersSize ||
        !LocalFoldersRecord::Decode(set.data() + 24, &folders))
        return false;
    const uint16_t keepType = local_config::kLogKeepingType;
    if (!file->ReadBlocks(std::span<const uint16_t>(&keepType, 1), &set) ||
        set.size() < 24 + local_config::kLogKeepingSize)
        return false;
    const LogKeepingRecord keeping = LogKeepingRecord::Decode(set.data() + 24);
    m_folders = folders;
    std::error_code ec;
    // Creates folders that are missing. With the error_code overload a path that cannot be
    // examined counts as no directory and does not throw; a folder that cannot be made does not
    // stop the loading.
    for (const std::string* folder :
         {&m_folders.snapshotFolder, &m_folders.backupFolder, &m_folders.recordFolder})
        if (!std::filesystem::is_directory(*folder, ec))
            MakeDirectoryPath(*folder);
    SelectPackTime();
    // The stored code is kept as it is, even outside 0 to 2. SelectKeep then shows no selection
    // for it.
    m_alarmKeep = static_cast<int>(keeping.alarmLogCode);
    m_operationKeep = static_cast<int>(keeping.operationLogCode);
    SelectKeep(m_alarmKeepList, m_alarmKeep);
    SelectKeep(m_operationKeepList, m_operationKeep);
    ShowFolders();
    return true;
}

void CLocalConfigDlg::SelectPackTime() {
    m_packTime.SetCurSel(PackTimeIndex(m_folders.packMinutes, kPackTimes));
}

void CLocalConfigDlg::SelectKeep(CComboBox& list, int index) {
    // Code 1 selects the second row. A code such as 7 has no row and gives -1, which clears the
    // selection, so no wrong period is shown.
    list.SetCurSel(index >= 0 && index <= 2 ? index : -1);
}

void CLocalConfigDlg::ShowFolders() {
    SetDlgItemText(IDC_LOCAL_SNAP_PATH, m_folders.snapshotFolder);
    SetDlgItemText(IDC_LOCAL_BACKUP_PATH, m_folders.backupFolder);
    SetDlgItemText(IDC_LOCAL_RECORD_PATH, m_folders.recordFolder);
}

// The folders come from the caller but the keeping codes from the lists, so both blocks are
// written on every save. False means the set could not be made or not written.
bool CLocalConfigDlg::SaveSettings(const LocalFoldersRecord& folders) {
    std::vector<uint8_t> set;
    if (!MakeLocalSettingsSet(folders, m_alarmKeepList.GetCurSel(), m_operationKeepList.GetCurSel(),
                              &set))
        return false;
    return CLocalConfigFile::Instance()->WriteBlocks(set.data(), set.size());
}

std::string CLocalConfigDlg::BrowseForFolder(const std::string& start) {
    const auto picked = platform::ui::PickFolder(std::string(), start);
    // An empty string stands for a cancelled picker; BrowseFolder relies on that.
    return picked ? FolderText(*picked) : std::string();
}

// True without a question when there is no host or nothing is recording. Otherwise the user must
// agree, and the recordings are stopped before the caller changes the setting.
bool CLocalConfigDlg::StopRecordingFirst() {
    if (!m_host || !m_host->IsAnyRecording())
        return true;
    CMessageBoxDlg ask(LangText(712), LangText(940), this);
    if (ask.DoModal() != IDOK)
        return false;
    m_host->ToggleRecordAll();
    return true;
}

void CLocalConfigDlg::LogChange(int labelTextId) {
    std::string text("[");
    text += LangText(labelTextId);
    text += "]: ";
    text += LangText(860);
    WriteOperationLog(LOG_MAJOR_OPERATE, LOG_OP_LOCAL_CONFIG, text);
}

// One path for all three folders: check, pick, save, then adopt, tell the host, show and log. Each
// early return comes before m_folders changes.
void CLocalConfigDlg::BrowseFolder(Folder which) {
    if (!RequireUserRight(RIGHT_LOCAL_CONFIG) || !m_ready)
        return;
    if (which == Folder::Record && !StopRecordingFirst())
        return;
    // A pointer to member selects the string once, so the same lines read the old folder and write
    // the new one for each of the three cases.
    std::string LocalFoldersRecord::*field =
        which == Folder::Snap     ? &LocalFoldersRecord::snapshotFolder
        : which == Folder::Backup ? &LocalFoldersRecord::backupFolder
                                  : &LocalFoldersRecord::recordFolder;
    const std::string folder = BrowseForFolder(m_folders.*field);
    // A cancelled picker or the same folder again ends here, without a write or a log row.
    if (folder.empty() || folder == m_folders.*field)
        return;
    LocalFoldersRecord candidate = m_folders;
    candidate.*field = folder;
    // A folder too long for its field, or a write that failed, changes nothing.
    if (!FolderFits(folder) || !SaveSettings(candidate)) {
        ShowMessageById(183, 0);
        return;
    }
    // Reached only after the write, so the view and the host never take a folder that config.dat
    // did not get.
    m_folders = candidate;
    if (m_host) {
        if (which == Folder::Snap)
            m_host->SetPictureFolder(folder);
        else if (which == Folder::Backup)
            m_host->SetBackupFolder(folder);
        else
            m_host->SetRecordFolder(folder);
    }
    ShowFolders();
    LogChange(which == Folder::Snap ? 749 : which == Folder::Backup ? 750 : 751);
}

void CLocalConfigDlg::OnSelchangePackTime() {
    // The list already shows the new row when this runs, so a refusal has to put the stored one
    // back. The recording question comes last and is asked only of a user who may change the
    // setting.
    if (!RequireUserRight(RIGHT_LOCAL_CONFIG) || !m_ready || !StopRecordingFirst()) {
        SelectPackTime();
        return;
    }
    const int selected = m_packTime.GetCurSel();
    CString entry;
    if (selected >= 0)
        m_packTime.GetLBText(selected, entry);
    const uint32_t minutes = PackTimeOfEntry(entry);
    // Choosing the stored length again, say 15 while packMinutes is 15, needs no write and no log
    // row.
    if (minutes == m_folders.packMinutes)
        return;
    LocalFoldersRecord candidate = m_folders;
    candidate.packMinutes = minutes;
    if (!SaveSettings(candidate)) {
        ShowMessageById(183, 0);
        SelectPackTime();
        return;
    }
    m_folders = candidate;
    if (m_host)
        m_host->SetRecordFileMinutes(minutes);
    LogChange(755);
}

// Serves both keeping lists; stored points at the member that belongs to the list passed in.
void CLocalConfigDlg::ChangeKeep(CComboBox& list, int* stored, int labelTextId) {
    if (!RequireUserRight(RIGHT_LOCAL_CONFIG) || !m_ready) {
        SelectKeep(list, *stored);
        return;
    }
    const int selected = list.GetCurSel();
    if (selected == *stored)
        return;
    // The folders go in unchanged because SaveSettings reads the new selection from the list
    // itself. That is why a failed write must set the list back.
    if (!SaveSettings(m_folders)) {
        ShowMessageById(183, 0);
        SelectKeep(list, *stored);
        return;
    }
    *stored = selected;
    // The other list's -1 (nothing selected) was written too.
    if (m_alarmKeepList.GetCurSel() < 0)
        m_alarmKeep = -1;
    // Example: the stored operation code 7 shows as no selection. Changing the alarm list then
    // writes -1 for the operation list, and m_operationKeep must follow from 7 to -1.
    if (m_operationKeepList.GetCurSel() < 0)
        m_operationKeep = -1;
    LogChange(labelTextId);
}

// Both arguments are ignored; the window's present rectangle counts. Placed 416 high it becomes
// 392, and a further call that finds 392 returns at once, so the 24 are not taken off again.
void CLocalConfigDlg::Relayout(int, int) {
    if (!GetSafeHwnd())
        return;
    CRect r;
    GetWindowRect(&r);
    if (r.Height() == m_laidHeight)
        return; // laid out already at this place
    // GetWindowRect gives screen coordinates, while SetWindowPos places a child relative to its
    // parent.
    if (CWnd* parent = GetParent())
        parent->ScreenToClient(&r);
    // Never below 0: a height of 10 gives 0 and not -14. The value is stored before the move, so a
    // call made during the resize already finds it.
    m_laidHeight = std::max(0, r.Height() - 24);
    SetWindowPos(nullptr, r.left, r.top, r.Width(), m_laidHeight, SWP_NOZORDER | SWP_NOACTIVATE);
}

CBrush* CLocalConfigDlg::OnCtlColor(CDC* dc, CWnd* wnd, UINT kind) {
    if (kind == CTLCOLOR_DLG)
        return &m_grey;
    const int id = wnd ? wnd->GetDlgCtrlID() : 0;
    // Tested before the static case, because a read-only edit asks for its colours as a static on
    // Windows and would otherwise lose its white ground.
    if (id == IDC_LOCAL_SNAP_PATH || id == IDC_LOCAL_BACKUP_PATH || id == IDC_LOCAL_RECORD_PATH) {
        dc->SetBkColor(RGB(255, 255, 255));
        dc->SetTextColor(RGB(0, 0, 0));
        return &m_white;
    }
    if (kind == CTLCOLOR_STATIC) {
        // Transparent text and a hollow brush let the grey of the dialog show through the labels.
        dc->SetBkMode(TRANSPARENT);
        dc->SetTextColor(RGB(0, 0, 0));
        return CBrush::Hollow();
    }
    return CDialog::OnCtlColor(dc, wnd, kind);
}
