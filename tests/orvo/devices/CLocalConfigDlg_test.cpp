// The local settings view against config.dat in a private program folder: the
// defaults of a new file, folder changes written first and applied to the
// application's values only when written, pack time and the recording
// question, keep lists with the purge, the rights refusal, and the faults: a
// file that will not open, a write that fails, a folder too long for its field.
#include "orvo/controls/RequireUserRight.h"
#include "orvo/devices/AdminUiFixture.h"
#include "orvo/devices/CLocalConfigDlg.h"
#include "orvo/devices/LocalSettings.h"
#include "orvo/mainwnd/MainLocalConfigHost.h"

#include <fstream>

using namespace admin_tests;

namespace {

class LocalConfigTest : public AdminUiTest {
protected:
    void SetUp() override {
        AdminUiTest::SetUp();
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
        platform::ui::ShellHooks hooks;
        hooks.pickFolder = [this](const std::string&,
                                  const std::string& start) -> std::optional<std::string> {
            starts.push_back(start);
            return picked;
        };
        platform::ui::SetShellHooks(hooks);
    }
    void TearDown() override {
        if (view.GetSafeHwnd())
            view.DestroyWindow();
        AdminUiTest::TearDown();
    }
    void Open() {
        view.SetHost(&host);
        ASSERT_TRUE(view.Create(CLocalConfigDlg::IDD, nullptr));
        view.MoveWindow(0, 0, 1024, 676);
        view.ShowWindow(SW_SHOW);
    }
    std::string Box(int id) {
        CString text;
        view.GetDlgItemText(id, text);
        return text;
    }
    CComboBox* Combo(int id) { return dynamic_cast<CComboBox*>(view.GetDlgItem(id)); }
    /** The selected entry's text of a list ("" with none). */
    std::string Shown(int id) {
        CString text;
        if (Combo(id)->GetCurSel() >= 0)
            Combo(id)->GetLBText(Combo(id)->GetCurSel(), text);
        return text;
    }
    void Pick(int id, int index) {
        Combo(id)->SetCurSel(index);
        view.SendMessage(WM_COMMAND, MAKEWPARAM(id, CBN_SELCHANGE), 0);
    }
    /** Both records as the file holds them now. */
    void ReadFile(LocalFoldersRecord* folders, LogKeepingRecord* keeping) {
        CLocalConfigFile* file = CLocalConfigFile::Instance();
        ASSERT_TRUE(file->Open(LocalDeviceRecord::Standard()));
        std::vector<uint8_t> set;
        const uint16_t types[2] = {local_config::kLocalFoldersType, local_config::kLogKeepingType};
        ASSERT_TRUE(file->ReadBlocks(std::span<const uint16_t>(types, 2), &set));
        ASSERT_EQ(set.size(), kLocalSettingsSetSize);
        ASSERT_TRUE(LocalFoldersRecord::Decode(set.data() + 36, folders));
        *keeping = LogKeepingRecord::Decode(set.data() + 36 + 412);
        fileSet = set;
    }
    /** Writes the records into a new config.dat before the view opens. */
    void Seed(const LocalFoldersRecord& folders, uint32_t alarm, uint32_t operation,
              uint32_t reserved = 0) {
        CLocalConfigFile* file = CLocalConfigFile::Instance();
        ASSERT_TRUE(file->Open(LocalDeviceRecord::Standard()));
        std::vector<uint8_t> set;
        ASSERT_TRUE(MakeLocalSettingsSet(folders, int(alarm), int(operation), &set));
        set[36 + 136] = uint8_t(reserved);
        set[36 + 272] = uint8_t(reserved);
        ASSERT_TRUE(file->WriteBlocks(set.data(), set.size()));
        file->Close();
    }
    LocalFoldersRecord Defaults() {
        LocalFoldersRecord f;
        f.snapshotFolder = home.path().string() + "/Pic/";
        f.backupFolder = home.path().string() + "/Backup/";
        f.recordFolder = home.path().string() + "/Record/";
        f.packMinutes = 15;
        return f;
    }

    AppSettings app;
    int recording = 0;
    int stops = 0;
    MainLocalConfigHost host{app, [this] { return recording; },
                             [this] {
                                 ++stops;
                                 if (RequireUserRight(RIGHT_LOCAL_RECORD))
                                     recording = 0;
                             }};
    CLocalConfigDlg view;
    std::optional<std::string> picked;
    std::vector<std::string> starts;
    std::vector<uint8_t> fileSet;
};

// A new config.dat: the three default folders (which exist afterwards), 15 minutes and
// 15 days for both logs.
TEST_F(LocalConfigTest, ANewFileShowsTheDefaultsAndTheFoldersExist) {
    Open();
    ASSERT_TRUE(view.ConfigReady());
    const LocalFoldersRecord d = Defaults();
    EXPECT_EQ(Box(IDC_LOCAL_SNAP_PATH), d.snapshotFolder);
    EXPECT_EQ(Box(IDC_LOCAL_BACKUP_PATH), d.backupFolder);
    EXPECT_EQ(Box(IDC_LOCAL_RECORD_PATH), d.recordFolder);
    EXPECT_EQ(Shown(IDC_LOCAL_PACK_TIME), "15");
    EXPECT_EQ(Shown(IDC_LOCAL_ALARM_KEEP), "15 Day");
    EXPECT_EQ(Shown(IDC_LOCAL_OPERATION_KEEP), "15 Day");
    for (const std::string& folder : {d.snapshotFolder, d.backupFolder, d.recordFolder})
        EXPECT_TRUE(std::filesystem::is_directory(folder)) << folder;
    EXPECT_TRUE(boxes.empty());
}

// The same folder: nothing. Another: "[Backup Path]: Modify", the application's value,
// and both blocks as the 460-byte set lays them out, reserved words 0.
TEST_F(LocalConfigTest, BrowsingToAnotherFolderSavesBothBlocksAndLogs) {
    LocalFoldersRecord seeded = Defaults();
    Seed(seeded, 1, 1, 7);
    Open();
    picked = Defaults().backupFolder;
    Click(view, IDC_LOCAL_BACKUP_BROWSE);
    EXPECT_EQ(starts, (std::vector<std::string>{Defaults().backupFolder}));
    EXPECT_TRUE(LogRows().empty());
    EXPECT_EQ(app.BackupFolder, "");

    const std::string other = (home.path() / "elsewhere").string();
    std::filesystem::create_directories(other);
    picked = other;
    Click(view, IDC_LOCAL_BACKUP_BROWSE);
    EXPECT_EQ(Box(IDC_LOCAL_BACKUP_PATH), other + "/");
    EXPECT_EQ(app.LocalFolders().backup, other + "/");
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|10|[Backup Path]: Modify"}));
    LocalFoldersRecord folders;
    LogKeepingRecord keeping;
    ReadFile(&folders, &keeping);
    LocalFoldersRecord expected = seeded;
    expected.backupFolder = other + "/";
    std::vector<uint8_t> set;
    ASSERT_TRUE(MakeLocalSettingsSet(expected, 1, 1, &set));
    EXPECT_EQ(fileSet, set);
    EXPECT_EQ(folders.snapshotReserved, 0u);
    EXPECT_EQ(folders.backupReserved, 0u);
    EXPECT_TRUE(boxes.empty());
}

// A stored length of 20 shows "15" and is written back as 20; a keep index of 5 selects
// nothing and a later save writes 0xFFFFFFFF for it.
TEST_F(LocalConfigTest, OddStoredValuesStayInEffect) {
    LocalFoldersRecord seeded = Defaults();
    seeded.packMinutes = 20;
    Seed(seeded, 5, 2);
    Open();
    EXPECT_EQ(Shown(IDC_LOCAL_PACK_TIME), "15");
    EXPECT_EQ(Combo(IDC_LOCAL_ALARM_KEEP)->GetCurSel(), -1);
    EXPECT_EQ(Combo(IDC_LOCAL_OPERATION_KEEP)->GetCurSel(), 2);
    picked = (home.path() / "snaps").string();
    std::filesystem::create_directories(*picked);
    Click(view, IDC_LOCAL_SNAP_BROWSE);
    LocalFoldersRecord folders;
    LogKeepingRecord keeping;
    ReadFile(&folders, &keeping);
    EXPECT_EQ(folders.packMinutes, 20u);
    EXPECT_EQ(folders.snapshotFolder, *picked + "/");
    EXPECT_EQ(keeping.alarmLogCode, 0xFFFFFFFFu);
    EXPECT_EQ(keeping.operationLogCode, 2u);
    EXPECT_EQ(app.PictureFolder, *picked + "/");
}

// Pack time while a channel records: 940; Cancel restores "15" and saves nothing; OK
// stops the recordings and saves 30. Without RIGHT_LOCAL_RECORD the stop refuses (886),
// the recordings go on and the change is made all the same.
TEST_F(LocalConfigTest, PackTimeWhileRecordingAsksFirst) {
    Open();
    recording = 1;
    questionAnswer = IDCANCEL;
    Pick(IDC_LOCAL_PACK_TIME, 1);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(940)}));
    EXPECT_EQ(Shown(IDC_LOCAL_PACK_TIME), "15");
    EXPECT_EQ(stops, 0);
    LocalFoldersRecord folders;
    LogKeepingRecord keeping;
    ReadFile(&folders, &keeping);
    EXPECT_EQ(folders.packMinutes, 15u);

    questionAnswer = IDOK;
    Pick(IDC_LOCAL_PACK_TIME, 1);
    EXPECT_EQ(stops, 1);
    EXPECT_EQ(recording, 0);
    ReadFile(&folders, &keeping);
    EXPECT_EQ(folders.packMinutes, 30u);
    EXPECT_EQ(app.LocalFolders().recordMinutes, 30u);

    boxes.clear();
    BeUser("admin", ALL_USER_RIGHTS & ~RIGHT_LOCAL_RECORD);
    recording = 1;
    Pick(IDC_LOCAL_PACK_TIME, 0);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(940), T(886)}));
    EXPECT_EQ(recording, 1);
    ReadFile(&folders, &keeping);
    EXPECT_EQ(folders.packMinutes, 15u);
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|10|[Pack Time(Minute)]: Modify",
                                                   "admin|10|[Pack Time(Minute)]: Modify"}));
}

// Without RIGHT_LOCAL_CONFIG: 888 for every button and list, the lists spring back, no
// picker opens, nothing is written.
TEST_F(LocalConfigTest, WithoutTheRightEveryChangeIsRefused) {
    BeUser("bob", NEW_USER_RIGHTS);
    Open();
    picked = (home.path() / "x").string();
    Click(view, IDC_LOCAL_RECORD_BROWSE);
    Pick(IDC_LOCAL_PACK_TIME, 1);
    Pick(IDC_LOCAL_ALARM_KEEP, 0);
    Pick(IDC_LOCAL_OPERATION_KEEP, 2);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>(4, T(888)));
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(Shown(IDC_LOCAL_PACK_TIME), "15");
    EXPECT_EQ(Combo(IDC_LOCAL_ALARM_KEEP)->GetCurSel(), 1);
    EXPECT_EQ(Combo(IDC_LOCAL_OPERATION_KEEP)->GetCurSel(), 1);
    EXPECT_TRUE(LogRows().empty());
}

// Alarm Log Keep at one day: the block holds 0 and the next purge removes the alarm rows
// older than a day, nothing else.
TEST_F(LocalConfigTest, OneDayAlarmKeepingPurgesOlderAlarmRows) {
    SetClock(2026, 12, 17, 12, 0, 0);
    Open();
    Pick(IDC_LOCAL_ALARM_KEEP, 0);
    LocalFoldersRecord folders;
    LogKeepingRecord keeping;
    ReadFile(&folders, &keeping);
    EXPECT_EQ(keeping.alarmLogCode, 0u);
    EXPECT_EQ(keeping.operationLogCode, 1u);
    orvo::engine::FlushOperationLog();
    {
        CADODB db;
        ASSERT_TRUE(db.OpenLogDatabase());
        for (const auto& [time, major] :
             std::vector<std::pair<std::string, int64_t>>{{"2026/12/15 08:00:00", 1},
                                                          {"2026/12/17 08:00:00", 1},
                                                          {"2026/12/15 08:00:00", 2}})
            ASSERT_TRUE(db.Execute("INSERT INTO C_LOG_INFO (Log_Time, Log_Operate_User,"
                                   " Log_Major_Type, Log_Minor_Type, Log_Content)"
                                   " VALUES (?, 'admin', ?, 1, 'x')",
                                   {time, major}));
    }
    ASSERT_TRUE(orvo::engine::RunLogRetention());
    EXPECT_EQ(Sqlite3(CADODB::LogDatabasePath(),
                      "SELECT Log_Time, Log_Major_Type FROM C_LOG_INFO WHERE Log_Content = 'x'"
                      " ORDER BY Log_Major_Type, Log_Time"),
              "2026/12/17 08:00:00|1\n2026/12/15 08:00:00|2\n");
}

// A config.dat that will not open: 778 once, the view's controls disabled, the program
// goes on and nothing is written.
TEST_F(LocalConfigTest, AFileThatWillNotOpenDisablesTheView) {
    std::filesystem::create_directories(ConfigFolder());
    std::ofstream(ConfigFolder() / "config.dat", std::ios::binary) << "not a config file";
    Open();
    EXPECT_FALSE(view.ConfigReady());
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(778)}));
    for (int id : {IDC_LOCAL_SNAP_BROWSE, IDC_LOCAL_PACK_TIME, IDC_LOCAL_ALARM_KEEP})
        EXPECT_FALSE(view.GetDlgItem(id)->IsWindowEnabled()) << id;
    picked = (home.path() / "x").string();
    Click(view, IDC_LOCAL_SNAP_BROWSE);
    EXPECT_TRUE(starts.empty());
    EXPECT_EQ(BoxTexts().size(), 1u);
}

// A write that fails, and a folder longer than its field: 183, and the view, the
// application's value, the file and the log are as before.
TEST_F(LocalConfigTest, FailedWritesAndLongFoldersChangeNothing) {
    Open();
    const std::string before = Box(IDC_LOCAL_RECORD_PATH);
    picked = "/" + std::string(140, 'r');
    Click(view, IDC_LOCAL_RECORD_BROWSE);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(183)}));
    EXPECT_EQ(Box(IDC_LOCAL_RECORD_PATH), before);

    // config.dat replaced by a folder: the rename of the new file onto it fails.
    std::filesystem::remove(ConfigFolder() / "config.dat");
    std::filesystem::create_directories(ConfigFolder() / "config.dat" / "x");
    boxes.clear();
    picked = (home.path() / "elsewhere").string();
    Click(view, IDC_LOCAL_RECORD_BROWSE);
    Pick(IDC_LOCAL_ALARM_KEEP, 2);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(183), T(183)}));
    EXPECT_EQ(Box(IDC_LOCAL_RECORD_PATH), before);
    EXPECT_EQ(Combo(IDC_LOCAL_ALARM_KEEP)->GetCurSel(), 1);
    EXPECT_EQ(app.RecordFolder, "");
    EXPECT_EQ(view.Folders().recordFolder, before);
    EXPECT_TRUE(LogRows().empty());
}

} // namespace
