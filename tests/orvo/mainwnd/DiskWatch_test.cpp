// The disk-space watch of the running main window, on the shell's disk-space seam:
// below 1024 MB while recording, recording stops and 991 is shown once; with a backup
// running and its disk low, the backup is cancelled and 1131 shown; a stop during a
// warning returns.
#include "FakeLiveMailbox.h"
#include "MainWindowFixture.h"

using namespace mainwnd_tests;

namespace {

class DiskWatchTest : public MainWindowTest {
protected:
    void SetUp() override {
        MainWindowTest::SetUp();
        CMessageBus::Instance().Init();
        ASSERT_TRUE(mailbox.Start());
    }
    void TearDown() override {
        mailbox.Stop();
        MainWindowTest::TearDown();
    }
    FakeLiveMailbox mailbox;
    /** Boxes shown so far with this text. */
    size_t Shown(const std::string& text) const {
        size_t n = 0;
        for (const auto& box : boxes)
            n += box.text == text;
        return n;
    }
    /** Waits (pumping the GUI) until the watch has finished cycles beyond now. */
    bool NextCycles(CKelmUIDlg& main, uint64_t more) {
        const uint64_t target = main.DiskWatch().Cycles() + more;
        return Eventually([&] {
            Settle();
            platform::os::TestClock::Advance(CDiskWatch::kPeriodMs);
            return main.DiskWatch().Cycles() >= target;
        });
    }
    const std::string kStopRecording = "Disk space is insufficient, stop recording!";
    const std::string kStopBackup = "Disk space is insufficient, stop backup.";
};

TEST_F(DiskWatchTest, LowRecordDiskWhileRecordingStopsItOnce) {
    struct Case {
        uint64_t freeMB;
        int recording;
        size_t warnings;
    };
    for (const Case& c : {Case{1023, 1, 1}, Case{1024, 1, 0}, Case{10, 0, 0}}) {
        SCOPED_TRACE(c.freeMB);
        boxes.clear();
        recordFreeMB = c.freeMB;
        RunMain([&](CKelmUIDlg& main) {
            // The open live window that records: the record all stops it.
            if (c.recording > 0)
                ShowRecordingChannels(main, c.recording);
            else
                ASSERT_EQ(LAYOUT_BindPortVideoStream(0, 5, 0, 1), LAYOUT_BIND_OK);
            if (c.warnings) {
                EXPECT_TRUE(Eventually([&] {
                    Settle();
                    return Shown(kStopRecording) == 1;
                }));
                EXPECT_FALSE(main.SidePanel->IsAnyRecording()); // the live bar's record all ran
            }
            ASSERT_TRUE(NextCycles(main, 2));
            EXPECT_EQ(Shown(kStopRecording), c.warnings);
            EXPECT_EQ(main.LivePanel.RecordAllCount(), static_cast<int>(c.warnings));
        });
        CDeviceTreeManager::Instance()->UnloadTree();
        LAYOUT_UnbindPort(0xFFFF);
    }
}

TEST_F(DiskWatchTest, ALowBackupDiskCancelsTheBackupAndNoBackupLeavesItsDiskAlone) {
    backupFreeMB = 100;
    RunMain([&](CKelmUIDlg& main) {
        ASSERT_TRUE(NextCycles(main, 2));
        EXPECT_EQ(backupExamined.load(), 0);
        EXPECT_EQ(main.BackupPanel.CancelCount(), 0);
        onBox = [&](CWarringDlg*) { main.SetBackupRunning(false); }; // as the backup ends
        main.SetBackupRunning(true);
        EXPECT_TRUE(Eventually([&] {
            Settle();
            return Shown(kStopBackup) == 1;
        }));
        EXPECT_EQ(main.BackupPanel.CancelCount(), 1);
        ASSERT_TRUE(NextCycles(main, 2));
        EXPECT_EQ(Shown(kStopBackup), 1u);
        EXPECT_TRUE(boxes.size() == 1 && boxes[0].caption == "Prompt");
    });
}

// The watch waits for the warning's acknowledgement; stopping it meanwhile (the window
// ends) returns at once instead of after a fixed time.
TEST_F(DiskWatchTest, AStopDuringAWarningReturns) {
    recordFreeMB = 1;
    bool stopped = false;
    RunMain([&](CKelmUIDlg& main) {
        onBox = [&](CWarringDlg*) {
            main.StopDiskWatch();
            stopped = !main.DiskWatch().IsRunning();
        };
        ShowRecordingChannels(main, 1);
        EXPECT_TRUE(Eventually([&] {
            Settle();
            return !boxes.empty();
        }));
    });
    EXPECT_TRUE(stopped);
}

// A stop right after the start is never lost, and the thread is joined.
TEST(CDiskWatch, AStopRightAfterTheStartEndsTheWatch) {
    for (int i = 0; i < 20; ++i) {
        CDiskWatch watch;
        CDiskWatch::Setup setup;
        setup.isLow = [](const std::string&, uint32_t) { return false; };
        ASSERT_TRUE(watch.Start(setup));
        EXPECT_TRUE(watch.IsRunning());
        watch.Stop();
        EXPECT_FALSE(watch.IsRunning());
    }
}

} // namespace
