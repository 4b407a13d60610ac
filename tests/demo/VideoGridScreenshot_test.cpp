// Runs orvo_video_grid headless (QT_QPA_PLATFORM=offscreen, set for every test)
// for two seconds on its own test stream and checks the screenshot: every one
// of the 16 windows shows a picture, the frames and the highlight are drawn
// where Fennick lays the windows out, and each window carries its text halo.
// Once in the starting window size, once resized while it plays.
#include <fennick/Fennick.h>

#include "common/TempDir.h"

#include <QImage>

#include <gtest/gtest.h>

#include <cstdlib>
#include <fstream>
#include <iterator>
#include <regex>
#include <set>
#include <string>

namespace {

// Colours Castrel draws with (0xRRGGBB).
constexpr uint32_t kBackground = 0x3C4144;
constexpr uint32_t kFrame = 0xB4B4B4;
constexpr uint32_t kHighlight = 0xDC6E00;
constexpr uint32_t kHalo = 0xFFFFFF;
constexpr int kStripRows = 16; // above each grid picture
constexpr int kHighlighted = 5;

uint32_t Rgb(const QImage& im, int x, int y) {
    return im.pixel(x, y) & 0xFFFFFF;
}

} // namespace

struct Run {
    const char* options;
    int width, height; // expected window size
};

class VideoGridProgram : public testing::TestWithParam<Run> {};

TEST_P(VideoGridProgram, ScreenshotShowsSixteenPicturesWithFramesHighlightAndTexts) {
    const int kWidth = GetParam().width, kHeight = GetParam().height;
    testing_support::TempDir dir;
    const std::string png = (dir.path() / "grid.png").string();
    const std::string log = (dir.path() / "out.txt").string();
    const std::string command = std::string("'") + ORVO_VIDEO_GRID_PROGRAM +
                                "' --seconds 2 --highlight " + std::to_string(kHighlighted) + " " +
                                GetParam().options + " --screenshot '" + png + "' > '" + log +
                                "' 2>&1";
    const int status = std::system(command.c_str());
    std::ifstream in(log);
    const std::string output(std::istreambuf_iterator<char>(in), {});
    ASSERT_EQ(status, 0) << output;

    // More pictures than the first one of each stream were decoded and shown.
    std::smatch m;
    ASSERT_TRUE(std::regex_search(output, m, std::regex("(\\d+) pictures shown"))) << output;
    EXPECT_GT(std::stoull(m[1].str()), 16u) << output;

    const QImage image(QString::fromStdString(png));
    ASSERT_FALSE(image.isNull());
    ASSERT_EQ(image.width(), kWidth);
    ASSERT_EQ(image.height(), kHeight);

    // The windows as the program lays them out.
    ASSERT_TRUE(LAYOUT_Init(16));
    LAYOUT_SetDisplayArea(0, 0, kWidth, kHeight);
    LAYOUT_SetSplitMode(LAYOUT_SPLIT_16, false, 0);
    _display_port ports[20];
    ASSERT_EQ(LAYOUT_GetLayoutInfo(ports, 20), 20);
    LAYOUT_Cleanup();

    for (int i = 0; i < 16; ++i) {
        SCOPED_TRACE("window " + std::to_string(i));
        const _display_port& p = ports[i];
        ASSERT_GT(p.width, 64);
        ASSERT_GT(p.height, 64 + kStripRows);
        // A picture: many colours in a band across the middle of its area, no background.
        const int cy = p.y + kStripRows + (p.height - kStripRows) / 2;
        std::set<uint32_t> colours;
        int background = 0, samples = 0;
        for (int y = cy - 8; y < cy + 8; ++y)
            for (int x = p.x + 4; x < p.x + p.width - 4; ++x, ++samples) {
                colours.insert(Rgb(image, x, y));
                background += Rgb(image, x, y) == kBackground;
            }
        EXPECT_GE(colours.size(), 6u);
        EXPECT_LT(background, samples / 10);
        // The frame one pixel outside the window: grey, or the highlight colour.
        const uint32_t frame = i == kHighlighted ? kHighlight : kFrame;
        if (p.x > 0) {
            EXPECT_EQ(Rgb(image, p.x - 1, cy), frame);
        }
        if (p.x + p.width < kWidth && i == kHighlighted) {
            EXPECT_EQ(Rgb(image, p.x + p.width, cy), frame);
        }
        // The text's white halo near the top left of the picture.
        int halo = 0;
        for (int y = p.y + kStripRows; y < p.y + kStripRows + 40; ++y)
            for (int x = p.x; x < p.x + 80; ++x)
                halo += Rgb(image, x, y) == kHalo;
        EXPECT_GE(halo, 20);
    }
}

INSTANTIATE_TEST_SUITE_P(Sizes, VideoGridProgram,
                         testing::Values(Run{"", 1024, 768}, Run{"--size 800x600", 800, 600}));
