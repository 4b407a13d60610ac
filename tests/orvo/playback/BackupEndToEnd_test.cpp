// The remote backup end to end: the view, its progress dialog and the real
// download worker (mailbox 4) against the DVR simulator's recordings of a
// red H.264 clip. Two ticked recordings become two AVI files that ffprobe
// reads as H.264 of the recordings' length; a cancelled one-hour backup
// leaves a closed file, shorter than the hour.
#include "PanelFixture.h"
#include "common/ToolOutput.h"
#include "orvo/engine/CDownloadWorker.h"
#include "orvo/engine/UserRight.h"
#include "orvo/playback/CBackUpDlg.h"
#include "orvo/playback/CBackUpPercentDlg.h"

#include "DvrSimRecordStore.h"
#include "H264Frames.h"

#include <cstdlib>

using namespace panel_tests;

namespace {

// Runs a backup the way a user would and judges it by the files on disk. Record puts a recording
// into the simulator's store and remembers its range in segments, which FillList then shows as
// rows; FileOf builds the expected path from the same start and length. A click on start holds
// until the progress dialog is over, so the tests act on the dialog from onDialog, which must be
// set before the click. There they send the poll timer message themselves until the run ends or
// enough video has arrived to cancel.
constexpr uint32_t kStart = 1700000000;

class BackupEndToEndTest : public PanelTest {
protected:
    void SetUp() override {
        PanelTest::SetUp();
        const std::string clip = (home.path() / "red.h264").string();
        // Two seconds at 25 frames give 50 frames, with no B-frames and a key frame at least every
        // 25; repeat-headers puts the parameter sets before each key frame, so decoding can begin
        // at one. A machine without a working ffmpeg skips the tests instead of failing them.
        if (std::system(
                ("ffmpeg -nostdin -loglevel error -f lavfi -i color=c=red:size=176x144:rate=25"
                 " -t 2 -c:v libx264 -bf 0 -g 25 -x264-params repeat-headers=1 -f h264 -y '" +
                 clip + "'")
                    .c_str()) != 0)
            GTEST_SKIP() << "ffmpeg could not make the test clip";
        frames = dvrsim::LoadAnnexB(clip);
        ASSERT_FALSE(frames.empty());
        store = std::make_unique<dvrsim::DvrSimRecordStore>(server, device);
        BeUser("admin", ALL_USER_RIGHTS, USER_LEVEL_ADMINISTRATOR);
        folder = home.path() / "backup";
        std::filesystem::create_directories(folder);
        // The disk callback answers false, so the low-disk refusal cannot stop the start.
        view.SetHost({[this] { return folder.string(); }, [](bool) {},
                      [](const std::string&, uint32_t) { return false; }});
        ASSERT_TRUE(view.Create(CBackUpDlg::IDD, nullptr));
        worker = std::make_unique<CDownloadWorker>();
        ASSERT_TRUE(worker->Start());
    }
    void TearDown() override {
        // TearDown also runs after a skip or a failed ASSERT in SetUp, so worker can still be null
        // and view without a window. The worker stops before store, which feeds it, is released.
        if (worker)
            worker->Stop();
        worker.reset();
        if (view.GetSafeHwnd())
            view.DestroyWindow();
        store.reset();
        PanelTest::TearDown();
    }
    void Record(uint32_t channel, uint32_t length) {
        dvrsim::SimRecording r;
        r.channel = channel;
        r.start = kStart;
        r.end = kStart + length;
        r.flags = 1;
        r.width = 176;
        r.height = 144;
        // The same 2-second clip backs a recording of any length; a 3600-second one is claimed by
        // start and end alone.
        r.frames = frames;
        store->Add(r);
        segments.push_back({dvr, channel, kStart, kStart + length});
    }
    /** ffprobe's codec and duration of the first video stream. */
    static std::pair<std::string, double> Probe(const std::string& file) {
        const std::string out = testing_support::RunAndCapture(
            "ffprobe -v error -select_streams v:0 -show_entries stream=codec_name:format=duration"
            " -of default=noprint_wrappers=1 '" +
            file + "' 2>&1");
        std::string codec;
        // -1 stays when ffprobe prints no duration line, and the range checks of both tests then
        // fail.
        double duration = -1;
        std::istringstream lines(out);
        for (std::string line; std::getline(lines, line);) {
            if (line.rfind("codec_name=", 0) == 0)
                codec = line.substr(11);
            if (line.rfind("duration=", 0) == 0)
                duration = std::atof(line.c_str() + 9);
        }
        return {codec, duration};
    }
    std::string FileOf(uint32_t channel, uint32_t length) const {
        return CDownloadWorker::FileName(folder.string() + "/", "gate", channel, kStart,
                                         kStart + length);
    }

    std::vector<dvrsim::H264Frame> frames;
    std::unique_ptr<dvrsim::DvrSimRecordStore> store;
    std::unique_ptr<CDownloadWorker> worker;
    std::filesystem::path folder;
    CBackUpDlg view;
    std::vector<RecordTimeItem> segments;
};

} // namespace

TEST_F(BackupEndToEndTest, TwoRecordingsBecomeTwoAviFiles) {
    Record(0, 10);
    Record(1, 10);
    BringOnline();
    view.FillList(segments.data(), static_cast<int>(segments.size()));
    view.List().SetCheck(0, TRUE);
    view.List().SetCheck(1, TRUE);
    onDialog = [](CWnd* w) -> std::optional<int> {
        auto* p = dynamic_cast<CBackUpPercentDlg*>(w);
        if (!p)
            return std::nullopt;
        EXPECT_TRUE(testing_support::Eventually(
            [&] {
                p->SendMessage(WM_TIMER, CBackUpPercentDlg::kPollTimer, 0);
                return p->Ended();
            },
            60000, 5));
        return std::nullopt;
    };
    Click(view, IDC_BACKUP_START);
    // The one box is that of a completed run; a failed run would show 150 instead.
    EXPECT_EQ(BoxTexts(), std::vector<std::string>{T(835)});
    for (uint32_t channel : {0u, 1u}) {
        SCOPED_TRACE(channel);
        const auto [codec, duration] = Probe(FileOf(channel, 10));
        EXPECT_EQ(codec, "h264");
        EXPECT_NEAR(duration, 10.0, 1.0);
    }
}

TEST_F(BackupEndToEndTest, ACancelledHourLeavesAClosedShorterFile) {
    Record(0, 3600);
    BringOnline();
    view.FillList(segments.data(), 1);
    view.List().SetCheck(0, TRUE);
    const std::string file = FileOf(0, 3600);
    onDialog = [&](CWnd* w) -> std::optional<int> {
        auto* p = dynamic_cast<CBackUpPercentDlg*>(w);
        if (!p)
            return std::nullopt;
        // Cancelled once the file holds some video.
        EXPECT_TRUE(testing_support::Eventually(
            [&] {
                p->SendMessage(WM_TIMER, CBackUpPercentDlg::kPollTimer, 0);
                std::error_code e;
                // On an error file_size returns the largest value, which passes the size test too,
                // so !e is what rejects a file that is not there yet.
                return std::filesystem::file_size(file, e) > 20000 && !e;
            },
            60000, 5));
        p->SendMessage(WM_COMMAND, MAKEWPARAM(IDCANCEL, BN_CLICKED), 0);
        return std::nullopt;
    };
    Click(view, IDC_BACKUP_START);
    EXPECT_TRUE(BoxTexts().empty());
    EXPECT_EQ(view.List().GetItemCount(), 1); // a cancel keeps the rows
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto [codec, duration] = Probe(file);
    EXPECT_EQ(codec, "h264");
    // This bound catches the -1 that Probe returns when ffprobe gave no duration.
    EXPECT_GE(duration, 0.0);
    EXPECT_LT(duration, 3600.0);
}
