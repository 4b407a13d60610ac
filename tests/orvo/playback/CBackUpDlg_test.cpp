// The remote backup view and its progress dialog against the DVR simulator's
// login (online status) and a scripted download mailbox: the refusals in
// order, the requests of the ticked rows, the start statuses, the counter, the
// four endings with one STOP and one "Stop" row each, CancelBackup from
// another thread, the disconnection text that stays for the run, and
// requests whose answers say nothing.
#include "PanelFixture.h"
#include "orvo/engine/UserRight.h"
#include "orvo/playback/CBackUpDlg.h"
#include "orvo/playback/CBackUpPercentDlg.h"

#include <atomic>
#include <deque>
#include <thread>

using namespace panel_tests;

namespace {

// Checks the backup view and its progress dialog with the download side replaced by a script, so a
// test decides the answers. StartMailbox answers requests from startStatus, garbled and the
// progress queue, and the mailbox keeps their ids for Count. Fill lists rows, a tick and a click
// start a run, and duringRun then acts on the open dialog, mostly through Poll. What the run
// leaves behind is read from running, BoxTexts, LogRows and the recorded requests. Tests that need
// a run call BringOnline first, since an offline device is refused.
class BackupViewTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
        folder = (home.path() / "backup").string();
        std::filesystem::create_directories(folder);
        view.SetHost({[this] { return folder; }, [this](bool r) { running.push_back(r); },
                      [this](const std::string&, uint32_t) { return diskLow; }});
        ASSERT_TRUE(view.Create(CBackUpDlg::IDD, nullptr));
        onDialog = [this](CWnd* w) -> std::optional<int> {
            auto* progress = dynamic_cast<CBackUpPercentDlg*>(w);
            if (!progress)
                return std::nullopt;
            ++progressRuns;
            if (duringRun)
                duringRun(progress);
            return std::nullopt;
        };
    }
    void TearDown() override {
        // The handler reads startStatus, garbled and progress, which are declared after mailbox
        // and so are destroyed before it; the reset here ends the mailbox while they still exist.
        mailbox.reset();
        if (view.GetSafeHwnd())
            view.DestroyWindow();
        PanelTest::TearDown();
    }
    // Row i gets channel i % 4 and a 300-second range, the ranges starting 600 seconds apart: row
    // 5 is channel 1 from 1304499000 to 1304499300. Earlier segments are dropped, so a segment's
    // index equals its row.
    void Fill(int rows) {
        segments.clear();
        for (int i = 0; i < rows; ++i)
            segments.push_back({dvr, static_cast<uint32_t>(i % 4), 1304496000u + i * 600u,
                                1304496000u + i * 600u + 300u});
        view.FillList(segments.data(), rows);
    }
    void StartMailbox() {
        mailbox = std::make_unique<ScriptedMailbox>(
            BUS_BOX_DOWNLOAD,
            std::vector<uint32_t>{BUS_MSG_DOWNLOAD_START, BUS_MSG_DOWNLOAD_PROGRESS,
                                  BUS_MSG_DOWNLOAD_STOP},
            [this](uint32_t id,
                   const std::vector<uint8_t>&) -> std::optional<std::vector<uint8_t>> {
                // STOP is exempt, so a run that fails on an empty answer can still be closed
                // normally.
                if (garbled && id != BUS_MSG_DOWNLOAD_STOP)
                    return std::vector<uint8_t>{}; // an answer that says nothing
                if (id == BUS_MSG_DOWNLOAD_START)
                    return Word(startStatus);
                if (id == BUS_MSG_DOWNLOAD_STOP)
                    return std::vector<uint8_t>{};
                std::lock_guard<std::mutex> lock(progressLock);
                DownloadProgress p =
                    progress.empty() ? DownloadProgress{0, 0, 0} : progress.front();
                // The last answer stays in the queue and repeats, so extra polls get a steady
                // state. With {0, 10, 5} alone, a run stays open until something cancels it.
                if (progress.size() > 1)
                    progress.pop_front();
                std::vector<uint8_t> out;
                p.Encode(&out);
                return out;
            });
        ASSERT_TRUE(mailbox->Start());
    }
    size_t Count(uint32_t id) {
        size_t n = 0;
        for (uint32_t i : mailbox->Ids())
            n += i == id;
        return n;
    }
    // SendMessage returns after the dialog has handled the message, so a test can check the effect
    // of a poll on the next line without waiting for the timer.
    static void Poll(CBackUpPercentDlg* p) {
        p->SendMessage(WM_TIMER, CBackUpPercentDlg::kPollTimer, 0);
    }

    CBackUpDlg view;
    std::string folder;
    bool diskLow = false;
    std::vector<bool> running;
    std::vector<RecordTimeItem> segments;
    std::unique_ptr<ScriptedMailbox> mailbox;
    uint32_t startStatus = 0;
    std::atomic<bool> garbled{false};
    std::mutex progressLock;
    std::deque<DownloadProgress> progress;
    int progressRuns = 0;
    std::function<void(CBackUpPercentDlg*)> duringRun;
};

} // namespace

// Between clicks the test clears the cause of the last refusal or sets up the next, so the boxes
// spell out the order of the checks. The cases overlap: the empty list gives 833 while the device
// is offline, and with nothing ticked the offline device and the low disk still win with 1127 and
// 1130.
TEST_F(BackupViewTest, RefusalsComeInOrderAndSendNothing) {
    StartMailbox();
    Fill(0);
    EXPECT_EQ(view.DeviceId(), 0u); // an empty result names no device
    BeUser("bob", ALL_USER_RIGHTS & ~RIGHT_REMOTE_BACKUP);
    Click(view, IDC_BACKUP_START);
    BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
    Click(view, IDC_BACKUP_START); // an empty list: nothing to select
    Fill(10);
    Click(view, IDC_BACKUP_START); // the DVR is not logged in yet
    BringOnline();
    diskLow = true;
    Click(view, IDC_BACKUP_START);
    diskLow = false;
    Click(view, IDC_BACKUP_START); // nothing ticked
    view.List().SetCheck(1, TRUE);
    folder.clear();
    Click(view, IDC_BACKUP_START);
    folder = "/" + std::string(298, 'f'); // 300 bytes with its "/": no room in the request
    Click(view, IDC_BACKUP_START);
    folder = (home.path() / "missing").string();
    Click(view, IDC_BACKUP_START);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(892), T(833), T(1127), T(1130), T(833),
                                                    T(834), T(834), T(834)}));
    // The mailbox was running all along, so no ids means that no request was sent, not that nobody
    // listened.
    EXPECT_TRUE(mailbox->Ids().empty());
    EXPECT_EQ(progressRuns, 0);
}

TEST_F(BackupViewTest, TickedRowsBackUpUntilCompleted) {
    StartMailbox();
    BringOnline();
    Fill(10);
    for (int row : {2, 5, 7})
        view.List().SetCheck(row, TRUE);
    // The first number is the item counted from 0, shown as item + 1 over the ticked rows: 1
    // becomes "2/3". The fourth answer puts the last item at 100 and ends the run, which stops the
    // loop below.
    progress = {{0, 50, 10}, {1, 10, 40}, {2, 60, 90}, {2, 100, 100}};
    std::vector<std::string> counters;
    duringRun = [&](CBackUpPercentDlg* p) {
        EXPECT_EQ(running, std::vector<bool>{true});
        for (int i = 0; i < 4 && !p->Ended(); ++i) {
            Poll(p);
            CString text;
            p->GetDlgItemText(IDC_BACKUP_FILE_COUNTER, text);
            counters.push_back(text);
        }
    };
    Click(view, IDC_BACKUP_START);
    EXPECT_EQ(counters, (std::vector<std::string>{"1/3", "2/3", "3/3", "3/3"}));
    EXPECT_EQ(running, (std::vector<bool>{true, false}));
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{T(835)});
    const auto requests = mailbox->Requests();
    ASSERT_FALSE(requests.empty());
    const auto items = DecodeBusList<DownloadRequest>(requests[0].second);
    ASSERT_EQ(items.size(), 3u);
    for (uint32_t i = 0; i < 3; ++i) {
        const RecordTimeItem& s = segments[std::vector<int>{2, 5, 7}[i]];
        // Items are numbered by their place among the ticked rows, not by list row: row 5 goes out
        // as item 1. The progress answers refer to this number.
        EXPECT_EQ(items[i].itemNumber, i);
        EXPECT_EQ(items[i].folder, folder + "/");
        EXPECT_EQ(items[i].start, s.start);
        EXPECT_EQ(items[i].end, s.end);
        EXPECT_EQ(items[i].channelNumber, s.channelNumber);
        EXPECT_EQ(items[i].deviceNodeId, dvr);
    }
    EXPECT_EQ(Count(BUS_MSG_DOWNLOAD_STOP), 1u);
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|4|Backup", "admin|4|Stop"}));
    EXPECT_FALSE(view.RunOpen());
}

TEST_F(BackupViewTest, StartStatusesFailuresAndCancels) {
    StartMailbox();
    BringOnline();
    Fill(10);
    view.List().SetCheck(0, TRUE);
    // A status other than 0 refuses the start before a dialog opens: 9, 20 and 31 have texts of
    // their own, while 7 gets 150, the text of a failed run.
    for (uint32_t status : {9u, 20u, 31u, 7u}) {
        startStatus = status;
        Click(view, IDC_BACKUP_START);
    }
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(765), T(760), T(766), T(150)}));
    EXPECT_EQ(progressRuns, 0);
    EXPECT_TRUE(running.empty());
    boxes.clear();

    // File 2 fails: "Download failed!", the list emptied, one STOP.
    startStatus = 0;
    view.List().SetCheck(1, TRUE);
    // -1 in the second field marks the file as failed. The answer repeats for the third poll, so a
    // single box and a single STOP show that an ended dialog no longer acts on it.
    progress = {{0, 100, 50}, {1, -1, 50}};
    duringRun = [&](CBackUpPercentDlg* p) {
        Poll(p);
        Poll(p);
        Poll(p); // after the end: nothing more
    };
    Click(view, IDC_BACKUP_START);
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{T(150)});
    EXPECT_EQ(view.List().GetItemCount(), 0);
    EXPECT_EQ(view.DeviceId(), 0u);
    EXPECT_EQ(Count(BUS_MSG_DOWNLOAD_STOP), 1u);
    boxes.clear();

    // Cancel: no message, the rows stay; a late cancel and CancelBackup after the end do nothing.
    Fill(10);
    view.List().SetCheck(3, TRUE);
    progress = {{0, 10, 5}};
    duringRun = [&](CBackUpPercentDlg* p) {
        Poll(p);
        Click(*p, IDCANCEL);
        Click(*p, IDCANCEL);
    };
    Click(view, IDC_BACKUP_START);
    view.CancelBackup();
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(view.List().GetItemCount(), 10);
    // Counts and lists run through the whole test: one STOP from the failed run and one from this
    // cancel. The four refused starts added nothing to running or the log.
    EXPECT_EQ(Count(BUS_MSG_DOWNLOAD_STOP), 2u);
    EXPECT_EQ(running, (std::vector<bool>{true, false, true, false}));
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|4|Backup", "admin|4|Stop",
                                                   "admin|4|Backup", "admin|4|Stop"}));
}

TEST_F(BackupViewTest, CancelBackupFromAnotherThread) {
    StartMailbox();
    BringOnline();
    Fill(3);
    view.List().SetCheck(0, TRUE);
    progress = {{0, 10, 5}};
    std::atomic<int> returned{0};
    duringRun = [&](CBackUpPercentDlg* p) {
        Poll(p);
        // CancelBackup blocks its thread until the GUI thread has handled the cancel. The wait
        // below must therefore keep calling Settle; a join straight away would leave both threads
        // waiting for each other.
        std::thread watch([&] {
            view.CancelBackup();
            view.CancelBackup(); // the second finds the run ended
            ++returned;
        });
        // The GUI thread serves the handed-over cancels while the watch waits.
        ASSERT_TRUE(testing_support::Eventually([&] {
            Settle();
            return returned.load() == 1;
        }));
        watch.join();
        EXPECT_TRUE(p->Ended());
    };
    Click(view, IDC_BACKUP_START);
    EXPECT_EQ(Count(BUS_MSG_DOWNLOAD_STOP), 1u);
    EXPECT_EQ(view.CancelCount(), 2);
    EXPECT_TRUE(BoxTexts().empty());
    // After the view is gone a cancel from a thread returns at once.
    view.DestroyWindow();
    // Nothing serves messages during this join, so a cancel that waited for the GUI thread would
    // hang here.
    std::thread late([&] { view.CancelBackup(); });
    late.join();
}

TEST_F(BackupViewTest, DisconnectionTextStaysForTheRunWhilePollingGoesOn) {
    StartMailbox();
    BringOnline();
    Fill(3);
    for (int row : {0, 1, 2})
        view.List().SetCheck(row, TRUE);
    // The last answer repeats: the poll timer may run while the device
    // reconnects, and the run goes on.
    progress = {{0, 40, 20}, {1, 50, 60}, {2, 80, 90}};
    const uint16_t port = server.Port();
    auto offlineShown = [](CBackUpPercentDlg* p) {
        CWnd* w = p->GetDlgItem(IDC_BACKUP_OFFLINE);
        return (w->GetStyle() & WS_VISIBLE) ? std::string(w->GetWindowTextString()) : std::string();
    };
    std::vector<std::string> seen;
    duringRun = [&](CBackUpPercentDlg* p) {
        Poll(p);
        seen.push_back(offlineShown(p));
        server.Stop(); // the device drops
        ASSERT_TRUE(testing_support::Eventually([&] {
            Settle();
            return CDeviceTreeManager::Instance()->GetDeviceStatus(dvr) == 0;
        }));
        Poll(p);
        seen.push_back(offlineShown(p) + " " +
                       std::string(p->GetDlgItem(IDC_BACKUP_FILE_COUNTER)->GetWindowTextString()));
        ASSERT_TRUE(server.Start(port)); // and comes back
        BringOnline();
        Poll(p);
        // Ended() prints as 0 here: the lost connection marks the run but does not end it.
        seen.push_back(offlineShown(p) + " " + std::to_string(p->Ended()));
        Click(*p, IDCANCEL);
    };
    Click(view, IDC_BACKUP_START);
    EXPECT_EQ(seen, (std::vector<std::string>{"", T(1128) + " 2/3", T(1128) + " 0"}));
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(Count(BUS_MSG_DOWNLOAD_STOP), 1u);
}

TEST_F(BackupViewTest, FailedRequestsRefuseTheStartAndEndTheRun) {
    StartMailbox();
    BringOnline();
    Fill(3);
    view.List().SetCheck(0, TRUE);
    garbled = true;
    Click(view, IDC_BACKUP_START); // the start fails: 759, no run
    EXPECT_EQ(progressRuns, 0);
    EXPECT_TRUE(running.empty());
    garbled = false;
    progress = {{0, 10, 5}};
    duringRun = [&](CBackUpPercentDlg* p) {
        Poll(p);
        // From here the progress answer has no bytes. The poll then counts as a failure with text
        // 150, where an empty start answer gave 759.
        garbled = true;
        Poll(p); // the poll fails: the run ends as failed
        EXPECT_TRUE(p->Ended());
    };
    Click(view, IDC_BACKUP_START);
    EXPECT_EQ(BoxTexts(), (std::vector<std::string>{T(759), T(150)}));
    EXPECT_EQ(running, (std::vector<bool>{true, false}));
    // The count of one belongs to the run; the refused start sent no STOP and wrote no log row.
    EXPECT_EQ(Count(BUS_MSG_DOWNLOAD_STOP), 1u);
    EXPECT_EQ(LogRows(), (std::vector<std::string>{"admin|4|Backup", "admin|4|Stop"}));
}
