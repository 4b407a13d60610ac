// Saves pictures of the playback panels as PNG files into the folder given as
// the first argument: the playback bar playing, paused and with its speed
// menu, the split popup, the time panel (DVR, camera), the channel tree, the time line with
// spans, the file, event and backup lists, and the backup progress with the
// device's disconnection warning. Under Xvfb (tests/ui/screens.sh) a
// full-screen grab of each is saved as well. The playback and download
// mailboxes are scripted; the device tree is a private one, with an IP camera
// of the simulator logged in.
#include <QApplication>
#include <QMenu>

#include <filesystem>

#include "CIpcSimulator.h"
#include "ScriptedMailbox.h"
#include "common/Waiting.h"
#include "db/SqliteDatabase.h"
#include "orvo/controls/OrvoUi.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/OperationLog.h"
#include "orvo/engine/PasswordHash.h"
#include "orvo/engine/UserRight.h"
#include "orvo/playback/CBackUpDlg.h"
#include "orvo/playback/CBackUpPercentDlg.h"
#include "orvo/playback/CSearchEventDlg.h"
#include "orvo/playback/CSearchFileDlg.h"
#include "orvo/playback/CSearchItemDlg.h"
#include "orvo/playback/CSearchMainDlg.h"
#include "orvo/playback/CSearchSelChannel.h"
#include "orvo/playback/CSearchTimeDlg.h"
#include "os/Clock.h"
#include "os/OsHelpers.h"
#include "platform/ui/CMenu.h"
#include "platform/ui/DialogBuilders.h"

#include <fennick/Fennick.h>
#include <sorvane/Sorvane.h>

#include "TempDir.h"
#include "ui/ScreenShots.h"

using namespace platform::ui;
using namespace panel_tests;

namespace {
using testing_support::RunModal;
using testing_support::Settle;
// Shared by ShootMenu and main: main sets its folder before the first picture, and its failure
// count decides the exit code.
testing_support::WindowScreens g_screens;

constexpr UINT kStageId = 9803;
// A namespace-scope object, so the stage's template is registered before main runs and Stage can
// be created by its id.
const DialogRegistrar kStageReg(templates::Dialog(kStageId, 700, 500, WS_POPUP | WS_VISIBLE, {}));

/** A grey stage in the main window's place, at (40, 40). */
class Stage : public CDialog {
public:
    Stage() : CDialog(kStageId, nullptr) {}
};

// Brings a panel to a state fit for a picture. The size is set before Relayout so that the
// controls are laid out for w x h, and Settle lets pending events run before the caller fills the
// panel. The caller destroys the window.
template <class Panel> void Place(Panel& panel, CWnd* parent, int w, int h) {
    panel.Create(Panel::IDD, parent);
    panel.MoveWindow(0, 0, w, h);
    panel.ShowWindow(SW_SHOW);
    panel.Relayout(0, 0);
    Settle();
}

// Seconds for a time on one fixed day, so spans and lists look the same in each run. tm_year
// counts from 1900 and tm_mon from 0, so 111 and 4 mean 2011 and May.
uint32_t At(int h, int mi, int s) {
    struct tm f {};
    f.tm_year = 111, f.tm_mon = 4, f.tm_mday = 4, f.tm_hour = h, f.tm_min = mi, f.tm_sec = s;
    return static_cast<uint32_t>(CalendarToSeconds(f));
}

// Answers a popup menu request by drawing the menu itself. It copies just the item texts into a
// QMenu, so check marks or disabled items would not show in the picture.
std::optional<int> ShootMenu(ModalRequest& r, const std::string& name) {
    QMenu menu;
    for (const auto& item : r.menu->Items())
        menu.addAction(QString::fromStdString(item.text));
    // popup() returns at once, where exec() would block until a choice is made and the menu could
    // not be grabbed.
    menu.popup(QPoint(r.point.x, r.point.y));
    Settle();
    g_screens.Save(menu.grab().toImage(), name);
    g_screens.SaveScreen(name + "-screen");
    menu.close();
    return 0;
}
} // namespace

int main(int argc, char** argv) {
    QApplication qt(argc, argv);
    InstallOrvoUi();
    // Made absolute before the private program folder is set up, so a relative argument keeps its
    // meaning even if the working directory changes. Without an argument the current folder is
    // used.
    g_screens.SetFolder(std::filesystem::absolute(argc > 1 ? argv[1] : ".").string());
    testing_support::ProgramFolderScope home;
    orvo::engine::SetPasswordHashIterations(64);
    CLangTable::Instance()->Load(CLangTable::kEnglishLangId);
    CurrentUserRecord admin;
    admin.User_Right = ALL_USER_RIGHTS;
    admin.User_Level = USER_LEVEL_ADMINISTRATOR;
    std::snprintf(admin.userName, sizeof admin.userName, "admin");
    // The record is set directly, so no account or password check is needed.
    CurrentUser::Instance()->SetRecord(admin);
    // Dialogs get no answer here and run normally; other requests, such as message boxes, are
    // answered with IDOK so that nobody has to click. The speed menu part below replaces this hook
    // and then clears it.
    SetModalHook([](ModalRequest& r) -> std::optional<int> {
        return r.kind == ModalRequest::Kind::Dialog ? std::nullopt : std::optional<int>(IDOK);
    });
    CMessageBus::Instance().Init();
    CDeviceTreeManager* tree = CDeviceTreeManager::Instance();
    tree->LoadTree();
    // Each returned id is the parent of later nodes: "gate" and "Store 12" lie under "Head
    // office", "back door" and "lobby" under "Store 12".
    const uint32_t site = tree->AddRegion(0, "Head office");
    const uint32_t dvr = tree->AddDevice(site, "gate", "127.0.0.1", 1, "admin", "x", 8, 0);
    const uint32_t store = tree->AddRegion(site, "Store 12");
    tree->AddDevice(store, "back door", "127.0.0.2", 1, "admin", "x", 4, 2);
    // An IP camera of the simulator, logged in, for the camera time panel.
    ipcsim::CIpcSimulator cameraSim;
    // Set before the simulator starts, since the camera time panel's record kinds depend on the
    // model.
    cameraSim.SetModelCode(0xC10);
    if (!cameraSim.Start())
        return 1;
    SORVANE::SORVANE_Init();
    SORVANE::SORVANE_SetReconnect(1000, 1);
    const uint32_t camera =
        tree->AddDevice(store, "lobby", "127.0.0.1", cameraSim.Port(), "admin", "secret", 1, 1);
    tree->StartReconnectThread();
    // The login happens on the reconnect thread, so the tree is polled, with GUI events running
    // between tries. If the camera never appears as type 1, the run fails here.
    if (!testing_support::Eventually([&] {
            Settle();
            return tree->GetDeviceType(camera) == 1;
        }))
        return 1;

    ScriptedMailbox playback(
        BUS_BOX_PLAYBACK,
        {BUS_MSG_PLAYBACK_CONTROL, BUS_MSG_PLAYBACK_OSD_TIME, BUS_MSG_PLAYBACK_STOP},
        [](uint32_t id, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
            // The time request gets 14:47:13 as its word; control and stop get 1.
            return Word(id == BUS_MSG_PLAYBACK_OSD_TIME ? At(14, 47, 13) : 1);
        });
    playback.Start();
    ScriptedMailbox download(
        BUS_BOX_DOWNLOAD, {BUS_MSG_DOWNLOAD_PROGRESS, BUS_MSG_DOWNLOAD_STOP},
        [](uint32_t id, const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
            std::vector<uint8_t> out;
            if (id == BUS_MSG_DOWNLOAD_PROGRESS)
                DownloadProgress{1, 40, 63}.Encode(&out);
            // Stop is answered too, with an empty payload, which differs from returning no answer.
            return out;
        });
    download.Start();
    LAYOUT_Init(128);
    LAYOUT_SetDisplayArea(0, 0, 800, 600);
    LAYOUT_BindPortVideoStream(0, static_cast<int32_t>(dvr), 0, 2);

    Stage stage;
    stage.Create(kStageId, nullptr);
    stage.MoveWindow(40, 40, 1024, 700);
    {
        CSearchMainDlg bar(&stage);
        bar.Create(CSearchMainDlg::IDD, &stage);
        bar.MoveWindow(60, 600, 794, 36);
        bar.Relayout(0, 0);
        bar.SetSplitMode(0x20000);
        _display_port first{};
        bar.UpdatePageLabel(first);
        bar.ShowWindow(SW_SHOW);
        Settle();
        g_screens.Shoot(&bar, "playback-panel-bar-playing");
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_FORWARD, BN_CLICKED), 0);
        // Must be in place before the menu button is clicked, because the click raises the popup
        // request that ShootMenu answers.
        SetModalHook([](ModalRequest& r) -> std::optional<int> {
            if (r.kind == ModalRequest::Kind::PopupMenu)
                return ShootMenu(r, "playback-panel-bar-speed-menu");
            return std::nullopt;
        });
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_FORWARD_MENU, BN_CLICKED), 0);
        SetModalHook({});
        // Taken after the menu has closed, so it shows the bar as the Forward click left it.
        g_screens.Shoot(&bar, "playback-panel-bar-fast");
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_PAUSE, BN_CLICKED), 0);
        g_screens.Shoot(&bar, "playback-panel-bar-paused");
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_PAUSE, BN_CLICKED), 0);
        bar.SendMessage(WM_COMMAND, MAKEWPARAM(IDC_BAR_SPLIT, BN_CLICKED), 0);
        Settle();
        // The split popup is a window of its own, reached through the bar, so it is shot instead
        // of the bar.
        g_screens.Shoot(&bar.Division(), "playback-panel-split-popup");
        bar.DestroyWindow();
    }
    {
        CSearchSelChannel channels(&stage);
        Place(channels, &stage, 228, 360);
        // If the DVR is not in the tree, nothing is ticked and the picture is still taken.
        if (HTREEITEM device = channels.FindItem(dvr)) {
            CTreeCtrl& t = channels.Tree();
            int n = 0;
            // Visits at most three channels, n = 0, 1, 2, and skips n = 1, so the first and third
            // are ticked with an unticked one between them.
            for (HTREEITEM c = t.GetChildItem(device); c && n < 3; c = t.GetNextSiblingItem(c), ++n)
                if (n != 1) {
                    t.SetCheck(c, TRUE);
                    // SetCheck changes the box; this call then passes the click on to the panel.
                    channels.ItemClicked(c, true);
                }
        }
        g_screens.Shoot(&channels, "playback-panel-channel-tree");
        CSearchTimeDlg time(&stage);
        Place(time, &stage, 228, 277);
        time.ShowRecordTypeBoxes(SW_SHOW);
        time.SetDevice(static_cast<int>(dvr), TRUE);
        // One word for one month, with bits 3, 9, 16 and 17 set, which is 0x30208.
        const uint32_t marks[1] = {(1u << 3) | (1u << 9) | (1u << 16) | (1u << 17)};
        struct tm today {};
        SecondsToCalendar(platform::os::UtcMillis() / 1000, &today);
        // The marks go to the current month, so this picture varies with the day of the run.
        // Adding 1900 and 1 turns the tm fields into a calendar year and month.
        time.SetMarkedDays(marks, 1, today.tm_year + 1900, today.tm_mon + 1);
        g_screens.Shoot(&time, "playback-panel-time-dvr");
        // The simulator's camera of model 0xC10: Pir among the kinds.
        time.SetDevice(static_cast<int>(camera), TRUE);
        Settle();
        g_screens.Shoot(&time, "playback-panel-time-camera");
        time.DestroyWindow();
        channels.DestroyWindow();
    }
    {
        CSearchItemDlg line(&stage);
        Place(line, &stage, 794, 676);
        // Eight rows, matching the eight channels filled below.
        line.SetTimeLineRows(8);
        std::vector<RecordTimeItem> spans;
        const uint32_t day = At(0, 0, 0);
        // Each channel starts two hours later than the one before, with spans seven hours apart
        // and ten minutes longer per channel. Channel 0 has 0:00-3:00, 7:00-10:00 and 14:00-17:00;
        // channel 3's last is 20:00-23:30. From channel 4 on the third span passes midnight, so
        // the line also gets spans beyond its day.
        for (uint32_t c = 0; c < 8; ++c)
            for (uint32_t k = 0; k < 3; ++k)
                spans.push_back({dvr, c, day + (c * 2 + k * 7) * 3600,
                                 day + (c * 2 + k * 7 + 3) * 3600 + c * 600});
        line.SetRecordSegments(spans.data(), static_cast<int>(spans.size()));
        // The same midnight the spans are counted from.
        line.SetDate(day);
        line.PlaceStart(8, 30);
        g_screens.Shoot(&line, "playback-panel-time-line");
        line.DestroyWindow();
    }
    {
        std::vector<RecordFileItem> files;
        // Quarter-hour files on four channels in turn, each ending a second before the next
        // starts: i = 1 gives 8:15:00 to 8:29:59. Files 0, 5 and 10 get 1 in the third field.
        for (uint32_t i = 0; i < 12; ++i)
            files.push_back({dvr, i % 4, i % 5 == 0 ? 1u : 0u, At(8, 0, 0) + i * 900,
                             At(8, 0, 0) + i * 900 + 899, i, 0});
        CSearchFileDlg list(&stage);
        Place(list, &stage, 796, 600);
        list.FillList(files.data(), static_cast<int>(files.size()));
        list.List().SetCheck(1, TRUE);
        list.List().SetCheck(2, TRUE);
        g_screens.Shoot(&list, "playback-panel-file-list");
        list.DestroyWindow();

        std::vector<RecordEventItem> events;
        // Six kind masks, used twice over the twelve events; the fifth sets two bits at once, to
        // show an event of combined kinds.
        const uint32_t kinds[] = {0x4, 0x8, 0x1, 0x2, 0x4 | 0x8, 0x100};
        for (uint32_t i = 0; i < 12; ++i)
            events.push_back(
                {dvr, i % 4, At(9, 0, 0) + i * 300, At(9, 0, 0) + i * 300 + 120, kinds[i % 6]});
        CSearchEventDlg eventList(&stage);
        Place(eventList, &stage, 796, 600);
        eventList.FillList(events.data(), static_cast<int>(events.size()));
        g_screens.Shoot(&eventList, "playback-panel-event-list");
        eventList.DestroyWindow();

        std::vector<RecordTimeItem> segments;
        // Segments of 25 minutes start every half hour, from 10:00-10:25 to 14:30-14:55, leaving
        // five-minute gaps.
        for (uint32_t i = 0; i < 10; ++i)
            segments.push_back(
                {dvr, i % 4, At(10, 0, 0) + i * 1800, At(10, 0, 0) + i * 1800 + 1500});
        CBackUpDlg backup(&stage);
        Place(backup, &stage, 796, 600);
        backup.FillList(segments.data(), static_cast<int>(segments.size()));
        for (int row : {0, 3, 4})
            backup.List().SetCheck(row, TRUE);
        g_screens.Shoot(&backup, "playback-panel-backup-list");

        // The dialog has no parent window but is given the backup list's address, so the list must
        // outlive the modal run and is destroyed after it.
        CBackUpPercentDlg progress(nullptr);
        progress.SetRun(&backup, dvr, {});
        // Matches the three rows ticked above: 0, 3 and 4.
        progress.SetFileCount(3);
        RunModal(progress, [&] {
            // Sending the timer message by hand runs one poll before SendMessage returns, so the
            // picture need not wait for a real timer tick.
            progress.SendMessage(WM_TIMER, CBackUpPercentDlg::kPollTimer, 0); // offline: 1128
            g_screens.Shoot(&progress, "playback-panel-backup-progress");
        });
        backup.DestroyWindow();
    }
    // Teardown goes from users to what they use: windows before the layout library, the reconnect
    // thread before the tree it works on, and the device library before the simulator it talks to.
    stage.DestroyWindow();
    LAYOUT_Cleanup();
    playback.Stop();
    download.Stop();
    tree->StopReconnectThread();
    tree->UnloadTree();
    SORVANE::SORVANE_Cleanup();
    cameraSim.Stop();
    // The log is shut down before the shared databases are closed, so that it is not left using a
    // closed one.
    orvo::engine::ShutdownOperationLog();
    platform::db::CloseSharedDatabases();
    SetModalHook({});
    // A picture that failed makes the exit code 1, so a calling script can notice.
    return g_screens.Failures() == 0 ? 0 : 1;
}
