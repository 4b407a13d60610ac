// The lock over the main window while the DVR simulator's live video plays in the
// video area and a channel records: pictures keep arriving and the recording keeps
// growing under the lock, no click reaches the main window, Esc and Alt+F4 do
// nothing, and only the current user's password ends it.
#include "LiveDvrFixture.h"
#include "orvo/devices/CLockDlg.h"
#include "orvo/mainwnd/VideoWidget.h"

#include <QTest>

using namespace mainwnd_tests;

namespace {

using LockOverLiveTest = LiveDvrTest;

// Everything that needs the lock up runs inside the dialog hook: the script starts video and
// recording, the lock command calls the hook, and the hook tries to get past the lock before it
// unlocks.
TEST_F(LockOverLiveTest, LiveVideoAndRecordingGoOnUnderTheLock) {
    AddAccount("bob", "pw", 1, ALL_USER_RIGHTS);
    // Replaces the administrator set by the fixture, so the password typed into the lock later is
    // bob's; this check is the first of the three logins counted at the end.
    CurrentUser::Instance()->SetCredentials("bob", "pw");
    ASSERT_TRUE(CurrentUser::Instance()->CheckLogin());
    const std::filesystem::path records = home.path() / "Record";
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        ChannelRecord first{};
        // A fatal failure here leaves only the script; the fixture then ends the main window with
        // IDCANCEL and the login count below is still checked.
        ASSERT_NO_FATAL_FAILURE(OpenFirstChannel(&first));
        uint32_t status = 1;
        LiveRecordRequest record;
        record.folder = main.App().RecordFolder;
        // In seconds, so 900 is 15 minutes.
        record.packingTime = 900;
        record.deviceNodeId = dvr;
        record.channelNumber = first.channelNumber;
        record.channelId = first.channelId;
        record.name = "dvr";
        std::vector<uint8_t> bytes;
        ASSERT_TRUE(record.Encode(&bytes));
        ASSERT_TRUE(SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_START_RECORD, bytes, &status));
        // Video and file must both be under way before locking, or the growth measured later could
        // be a mere late start.
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return main.VideoArea.Video()->PresentCount() > 10 && FolderBytes(records) > 0;
        }));

        int locks = 0;
        onOtherDialog = [&](CWnd* w) -> std::optional<int> {
            auto* lock = dynamic_cast<CLockDlg*>(w);
            if (!lock)
                return std::nullopt;
            ++locks;
            // Baselines are read with the lock already up, so only progress made under it counts:
            // from 12 pictures, at least 23 are needed.
            const uint64_t presents = main.VideoArea.Video()->PresentCount();
            const uint64_t decoded = worker->FramesDecoded();
            const uint64_t recorded = FolderBytes(records);
            QTest::mouseClick(main.GetDlgItem(IDC_TOP_CONTROL_PANEL)->GetQWidget(), Qt::LeftButton);
            QTest::mouseClick(main.GetDlgItem(IDC_CLOSE)->GetQWidget(), Qt::LeftButton);
            QWidget* box = lock->GetDlgItem(IDC_LOCK_PASSWORD)->GetQWidget();
            QTest::keyClick(box, Qt::Key_Escape);
            QTest::keyClick(box, Qt::Key_F4, Qt::AltModifier);
            EXPECT_TRUE(Eventually([&] {
                Settle();
                return main.VideoArea.Video()->PresentCount() > presents + 10 &&
                       worker->FramesDecoded() > decoded + 10 && FolderBytes(records) > recorded;
            }));
            EXPECT_TRUE(lock->IsWindowVisible());
            EXPECT_EQ(main.CurrentViewIndex(), MAIN_VIEW_PREVIEW);
            // The fixture records each message box text here, so an empty list shows that the
            // click on the close button raised no question.
            EXPECT_TRUE(questions.empty());
            lock->SetDlgItemText(IDC_LOCK_PASSWORD, "pw");
            lock->SendMessage(WM_COMMAND, MAKEWPARAM(IDOK, BN_CLICKED), 0);
            EXPECT_FALSE(lock->IsWindowVisible());
            return std::nullopt;
        };
        Command(main, IDC_LOCK);
        // Guards against the hook never meeting a lock, which would skip every check inside it.
        EXPECT_EQ(locks, 1);
        SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_STOP_RECORD, bytes, &status);
        std::vector<uint8_t> close;
        LiveOpenRequest{first.channelId, 0, 0}.Encode(&close);
        SendBusRequestStatus(BUS_BOX_LIVE, BUS_MSG_LIVE_CLOSE, close, &status);
    });
    // One earlier login, the start-up check and the unlock.
    EXPECT_EQ(LoginCount("bob"), 3u);
}

} // namespace
