// Playback in the main window against the IP-camera simulator through the real
// search and playback workers: the time search is refused, the file list hides
// its lock buttons, a file plays without the speed controls, and the playback
// bar's next, previous and seek questions walk the camera's files.
#include "CIpcSimulator.h"
#include "PlaybackMainFixture.h"
#include "orvo/engine/CLangTable.h"
#include "orvo/mainwnd/MainMessages.h"

using namespace mainwnd_tests;

namespace {

// Builds a one-channel camera with three one-hour recordings, attaches it to the device tree and
// drives the main window against it with live workers. The fixture loads the clip and the
// recording list before the camera starts. The single test then goes in order from search to file
// list, double click, bar messages and the return to live view, later steps resting on the state
// earlier ones left. Times are seconds on the scale of kPlaybackDay.
constexpr uint32_t kHour = 3600;

class PlaybackCameraTest : public PlaybackMainTest {
protected:
    void SetUp() override {
        PlaybackMainTest::SetUp();
        if (HasFatalFailure())
            return;
        // The buffer time is a setting of the library, not of this object, so TearDown has to put
        // 300 back for the tests that follow.
        SORVANE::SORVANE_SetIPCBufferTime(0);
        if (ColourClip(home.path(), "red").empty())
            GTEST_SKIP() << "ffmpeg could not make the test clip";
        std::vector<ipcsim::SimFrame> frames =
            ipcsim::LoadH264((home.path() / "red.h264").string());
        for (ipcsim::SimFrame& f : frames)
            f.resolution = ipcsim::ResolutionCode(176, 144);
        camera.SetFrames(frames);
        // Listed out of start order (10:00, 8:00, 12:00), so the later check that FoundFiles
        // begins at 8:00 shows that the window sorts what it keeps.
        camera.SetRecordings({{0, kPlaybackDay + 10 * kHour, kPlaybackDay + 11 * kHour, 1},
                              {0, kPlaybackDay + 8 * kHour, kPlaybackDay + 9 * kHour, 1},
                              {0, kPlaybackDay + 12 * kHour, kPlaybackDay + 13 * kHour, 1}});
        ASSERT_TRUE(camera.Start());
        cam = tree->AddDevice(region, "cam", "127.0.0.1", camera.Port(), "admin", "secret", 1, 1);
        ASSERT_NE(cam, 0u);
        ASSERT_NO_FATAL_FAILURE(StartRealWorkers());
    }
    // GoogleTest runs this after a skipped or failed SetUp too, so Stop can meet a camera that was
    // not started.
    void TearDown() override {
        camera.Stop();
        SORVANE::SORVANE_SetIPCBufferTime(300);
        PlaybackMainTest::TearDown();
    }
    ipcsim::CIpcSimulator camera;
    uint32_t cam = 0;
};

TEST_F(PlaybackCameraTest, TheBarWalksTheCameraFilesAndASeekOutsideThePlayingFileIsRefused) {
    RunMain([&](CKelmUIDlg& main) {
        ASSERT_NO_FATAL_FAILURE(WaitOnline(cam));
        const uint32_t channel = ChannelIds(cam).at(0);
        PrepareSearch(main, MAIN_VIEW_TIME_SEARCH, {channel});
        ClickSearch(main);
        ASSERT_EQ(boxes.size(), 1u);
        EXPECT_EQ(boxes[0].text, CLangTable::Instance()->GetText(151));
        EXPECT_TRUE(main.TimeLinePanel.IsWindowVisible());

        PrepareSearch(main, MAIN_VIEW_FILE_MANAGE, {channel});
        ClickSearch(main);
        EXPECT_FALSE(ChildShown(main.FileListPanel, IDC_FILE_LOCK));
        EXPECT_FALSE(ChildShown(main.FileListPanel, IDC_FILE_UNLOCK));
        EXPECT_FALSE(ChildShown(main.FileListPanel, IDC_FILE_DELETE));
        ASSERT_EQ(main.FileListPanel.Items().size(), 3u);
        ASSERT_EQ(main.FoundFiles.size(), 3u);
        EXPECT_EQ(main.FoundFiles[0].start, kPlaybackDay + 8 * kHour);

        DoubleClick(main, 1087, 1); // the 10:00 file
        EXPECT_EQ(main.PlaybackActive, 1) << (boxes.empty() ? "" : boxes.back().text)
                                          << (questions.empty() ? "" : questions.back());
        EXPECT_FALSE(ChildShown(main.PlaybackBar, IDC_BAR_STEP));
        EXPECT_TRUE(ChildShown(main.PlaybackBar, IDC_BAR_SNAPSHOT));
        EXPECT_EQ(main.PlaybackBar.PlaybackSource, 0);
        // The camera counts on its own side, some time after the double click has returned, so the
        // count is waited for and not read once.
        EXPECT_TRUE(Eventually([&] { return camera.PlaybacksStarted() == 1; }));

        // The bar's next and previous from 10:30, inside the playing file.
        const int64_t playing = kPlaybackDay + 10 * kHour + 1800;
        // The message carries a pointer to the time and the handler writes its answer there.
        // SendMessage returns only after handling, so the address of a local is enough.
        auto jump = [&](WPARAM which) {
            int64_t t = playing;
            main.SendMessage(WM_PLAYBACK_FIND_SEGMENT, which, reinterpret_cast<LPARAM>(&t));
            return t;
        };
        // From 10:30 next gives 12:00, and previous gives 8:00, not the 10:00 start of the file
        // that is playing.
        EXPECT_EQ(jump(0), kPlaybackDay + 12 * kHour);
        EXPECT_EQ(jump(1), kPlaybackDay + 8 * kHour);
        // A seek outside the playing file: the bar shows "No playback data!".
        auto seek = [&](int64_t wanted) {
            PlaybackRangeQuery q{0, playing, wanted};
            main.SendMessage(WM_PLAYBACK_CHECK_RANGE, 0, reinterpret_cast<LPARAM>(&q));
            return q.result;
        };
        // The playing file covers 10:00 to 11:00: 11:10 lies behind it and gives 1, 9:00 lies
        // before it and gives -1, 10:01 is inside and gives 0.
        EXPECT_EQ(seek(kPlaybackDay + 11 * kHour + 600), 1);
        EXPECT_EQ(seek(kPlaybackDay + 9 * kHour), -1);
        EXPECT_EQ(seek(kPlaybackDay + 10 * kHour + 60), 0);

        Command(main, IDC_TOP_LIVE);
        EXPECT_EQ(playback->PlaybackCount(), 0u);
        EXPECT_TRUE(Eventually([&] { return camera.PlaybacksOpen() == 0; }));
    });
}

} // namespace
