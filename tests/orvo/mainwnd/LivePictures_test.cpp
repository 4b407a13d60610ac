// The live view's pictures through the real engine: the DVR simulator streams
// its test pattern over loopback, the live worker and the decoder bring it to
// the main window's video widget, and the test reads the pattern's colours at
// the windows after a drag, a split change and a page turn; a snapshot is a
// BMP that ffmpeg reads with the pattern the right way up; record all records
// every open window into AVI files that ffprobe reads, and stops them again.
#include "LiveDvrFixture.h"
#include "SimClips.h"
#include "ToolOutput.h"
#include "orvo/mainwnd/CLiveDlg.h"
#include "orvo/mainwnd/VideoWidget.h"

#include <castrel/Castrel.h>
#include <fennick/Fennick.h>

#include <cstdlib>

using namespace mainwnd_tests;

namespace {

constexpr uint32_t kPatternWidth = 352, kPatternHeight = 288;

class LivePicturesTest : public LiveDvrTest {
protected:
    void SetUp() override {
        LiveDvrTest::SetUp();
        if (IsSkipped() || HasFatalFailure())
            return;
        const std::string file = simcommon::PatternClipPath(kPatternWidth, kPatternHeight);
        if (file.empty())
            GTEST_SKIP() << "ffmpeg could not make the test pattern";
        const auto pattern = dvrsim::LoadAnnexB(file);
        device.Media().SetSource(true, pattern, kPatternWidth, kPatternHeight);
        device.Media().SetSource(false, pattern, kPatternWidth, kPatternHeight);
    }

    static _display_port PortRecord(int i) {
        _display_port ports[kPortRecordCount] = {};
        LAYOUT_GetLayoutInfo(ports, kPortRecordCount);
        return ports[i];
    }
    static bool Near(QRgb pixel, simcommon::PatternColour c) {
        return std::abs(qRed(pixel) - c.r) <= 40 && std::abs(qGreen(pixel) - c.g) <= 40 &&
               std::abs(qBlue(pixel) - c.b) <= 40;
    }
    /** True when window i is shown with the pattern the right way up: the yellow
     *  centre and three quadrants (the top left one holds the moving inset). */
    static bool ShowsPattern(CKelmUIDlg& main, int i) {
        const _display_port p = PortRecord(i);
        if (p.width < 32 || p.height < 32)
            return false;
        const QImage image = main.VideoArea.Video()->grab().toImage();
        const auto at = [&](double fx, double fy) {
            return image.pixel(p.x + static_cast<int>(p.width * fx),
                               p.y + static_cast<int>(p.height * fy));
        };
        return Near(at(0.5, 0.5), simcommon::kPatternCentre) &&
               Near(at(0.88, 0.15), simcommon::kPatternTopRight) &&
               Near(at(0.12, 0.88), simcommon::kPatternBottomLeft) &&
               Near(at(0.88, 0.88), simcommon::kPatternBottomRight);
    }
    /** Waits (the decoder runs on its own threads) until window i shows the pattern. */
    static bool WaitForPattern(CKelmUIDlg& main, int i) {
        return Eventually(
            [&] {
                Settle();
                return ShowsPattern(main, i);
            },
            20000, 20);
    }
    static CPoint CentreOf(CKelmUIDlg& main, int i) {
        return main.PortClientRect(PortRecord(i)).CenterPoint();
    }
    static void MouseAt(CKelmUIDlg& main, UINT message, CPoint client) {
        main.SendMessage(message, message == WM_MOUSEMOVE ? MK_LBUTTON : 0,
                         MAKELPARAM(client.x, client.y));
        Settle();
    }
    static void LiveBar(CKelmUIDlg& main, UINT id) {
        main.LivePanel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED), 0);
        Settle();
    }
    static std::vector<std::filesystem::path> FilesIn(const std::filesystem::path& folder,
                                                      const std::string& extension) {
        std::vector<std::filesystem::path> files;
        std::error_code error;
        for (const auto& e : std::filesystem::recursive_directory_iterator(folder, error))
            if (e.path().extension() == extension)
                files.push_back(e.path());
        return files;
    }
    /** One pixel of an image file as ffmpeg reads it, "r,g,b"-comparable. */
    static QRgb FilePixel(const std::filesystem::path& file, int x, int y) {
        const std::string raw =
            testing_support::RunAndCapture("ffmpeg -nostdin -v error -i '" + file.string() +
                                           "' -vf crop=1:1:" + std::to_string(x) + ":" +
                                           std::to_string(y) + " -f rawvideo -pix_fmt rgb24 -");
        if (raw.size() != 3)
            return 0;
        return qRgb(static_cast<uint8_t>(raw[0]), static_cast<uint8_t>(raw[1]),
                    static_cast<uint8_t>(raw[2]));
    }
};

// A stream dragged onto an empty window shows there and leaves its old window; the
// nine-window split the live worker applies shows it in its new place; the page turn
// shows a stream opened into the second page's first window.
TEST_F(LivePicturesTest, ThePatternShowsAtTheWindowsAfterADragASplitChangeAndAPageTurn) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        ChannelRecord first{}, second{};
        ASSERT_NO_FATAL_FAILURE(OpenChannel(0, 0, &first));
        ASSERT_TRUE(WaitForPattern(main, 0));
        EXPECT_FALSE(ShowsPattern(main, 1));

        // The drag: window 0's stream onto the empty window 1.
        MouseAt(main, WM_LBUTTONDOWN, CentreOf(main, 0));
        MouseAt(main, WM_MOUSEMOVE, CentreOf(main, 1));
        MouseAt(main, WM_LBUTTONUP, CentreOf(main, 1));
        EXPECT_EQ(PortRecord(1).channel, first.channelNumber);
        EXPECT_TRUE(WaitForPattern(main, 1));
        EXPECT_FALSE(ShowsPattern(main, 0));

        // Nine windows: window 1 moves and shrinks, the picture follows.
        const _display_port before = PortRecord(1);
        LiveBar(main, 1057);
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return ShownWindows() == 9;
        }));
        EXPECT_LT(PortRecord(1).width, before.width);
        EXPECT_TRUE(WaitForPattern(main, 1));
        EXPECT_FALSE(ShowsPattern(main, 0));

        // The next page starts at window 9, where the second channel plays.
        ASSERT_NO_FATAL_FAILURE(OpenChannel(1, 9, &second));
        LiveBar(main, IDC_LIVE_PAGE_NEXT);
        ASSERT_TRUE(Eventually([&] {
            Settle();
            return PortRecord(9).width > 0 && PortRecord(1).width == 0;
        }));
        EXPECT_TRUE(WaitForPattern(main, 9));
        EXPECT_FALSE(ShowsPattern(main, 10));
    });
}

// The snapshot of the selected window is a BMP of the stream's size that ffmpeg reads,
// the pattern the right way up; record all records both open windows into AVI files
// that ffprobe reads as H.264, and a second press stops them.
TEST_F(LivePicturesTest, SnapshotIsARealBmpAndRecordAllRecordsEveryOpenWindow) {
    RunMain([&](CKelmUIDlg& main) {
        Command(main, IDC_TOP_LIVE);
        ChannelRecord first{}, second{};
        ASSERT_NO_FATAL_FAILURE(OpenChannel(0, 0, &first));
        ASSERT_NO_FATAL_FAILURE(OpenChannel(1, 1, &second));
        ASSERT_TRUE(WaitForPattern(main, 1));
        MouseAt(main, WM_LBUTTONDOWN, CentreOf(main, 1));
        MouseAt(main, WM_LBUTTONUP, CentreOf(main, 1));
        ASSERT_EQ(CSelectedWindow::Instance().GetIndex(), 1);
        LiveBar(main, IDC_LIVE_SNAPSHOT);
        const auto pictures = FilesIn(main.App().PictureFolder, ".bmp");
        ASSERT_EQ(pictures.size(), 1u);
        EXPECT_EQ(pictures[0].filename().string().rfind("dvr_02_", 0), 0u) << pictures[0];
        const auto streams = testing_support::ProbeStreams(pictures[0]);
        ASSERT_EQ(streams.size(), 1u);
        EXPECT_EQ(streams[0].at("codec_name"), "bmp");
        EXPECT_EQ(streams[0].at("width"), std::to_string(kPatternWidth));
        EXPECT_EQ(streams[0].at("height"), std::to_string(kPatternHeight));
        EXPECT_TRUE(Near(FilePixel(pictures[0], kPatternWidth / 2, kPatternHeight / 2),
                         simcommon::kPatternCentre));
        EXPECT_TRUE(Near(FilePixel(pictures[0], kPatternWidth / 8, kPatternHeight * 7 / 8),
                         simcommon::kPatternBottomLeft));
        EXPECT_TRUE(Near(FilePixel(pictures[0], kPatternWidth * 7 / 8, kPatternHeight / 8),
                         simcommon::kPatternTopRight));

        const std::filesystem::path records = main.App().RecordFolder;
        LiveBar(main, IDC_LIVE_RECORD_ALL);
        EXPECT_EQ(main.SidePanel->ActivePage().RecordingCount(), 2);
        EXPECT_EQ(main.LivePanel.RecordTooltip(), "Stop Record");
        // Two seconds of frames of both streams: a key frame is in each file.
        const uint64_t decoded = worker->FramesDecoded();
        EXPECT_TRUE(Eventually([&] {
            Settle();
            const auto files = FilesIn(records, ".avi");
            return worker->FramesDecoded() > decoded + 100 && files.size() == 2 &&
                   std::filesystem::file_size(files[0]) > 0 &&
                   std::filesystem::file_size(files[1]) > 0;
        }));
        LiveBar(main, IDC_LIVE_RECORD_ALL);
        EXPECT_EQ(main.SidePanel->ActivePage().RecordingCount(), 0);
        EXPECT_EQ(main.LivePanel.RecordTooltip(), "Start Record");
        const auto files = FilesIn(records, ".avi");
        ASSERT_EQ(files.size(), 2u);
        for (const auto& file : files) {
            const auto probed = testing_support::ProbeStreams(file);
            ASSERT_FALSE(probed.empty()) << file;
            EXPECT_EQ(probed[0].at("codec_name"), "h264") << file;
            EXPECT_EQ(probed[0].at("width"), std::to_string(kPatternWidth)) << file;
            EXPECT_GT(std::stoi(probed[0].at("nb_read_frames")), 0) << file;
        }
        // Stopped: no file grows any more once the worker has closed them.
        std::vector<uintmax_t> sizes;
        for (const auto& file : files)
            sizes.push_back(std::filesystem::file_size(file));
        const uint64_t later = worker->FramesDecoded();
        EXPECT_TRUE(Eventually([&] {
            Settle();
            return worker->FramesDecoded() > later + 25;
        }));
        for (size_t i = 0; i < files.size(); ++i)
            EXPECT_EQ(std::filesystem::file_size(files[i]), sizes[i]) << files[i];
    });
}

} // namespace
