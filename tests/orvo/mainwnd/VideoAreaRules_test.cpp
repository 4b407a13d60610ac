// The video area's plain rules: the caption drag's clamp, the maximize and
// restore relayout table, the strip icons and the break font.
#include "orvo/mainwnd/VideoAreaRules.h"

#include <gtest/gtest.h>

namespace {

TEST(VideoAreaRules, CaptionDragNeverLeavesTheScreen) {
    struct Case {
        CRect window;
        CRect expected;
    };
    const int W = 1280, H = 1024;
    const Case cases[] = {
        {{100, 100, 1124, 868}, {100, 100, 1124, 868}}, // inside: unchanged
        {{-50, 10, 974, 778}, {0, 10, 1024, 778}},      // left edge
        {{10, -40, 1034, 728}, {10, 0, 1034, 768}},     // top edge
        {{400, 10, 1424, 778}, {256, 10, 1280, 778}},   // right edge
        {{10, 500, 1034, 1268}, {10, 256, 1034, 1024}}, // bottom edge
        {{-900, -900, 124, -132}, {0, 0, 1024, 768}},   // far up left
        {{5000, 5000, 6024, 5768}, {256, 256, 1280, 1024}},
        // Wider than the screen: the right edge wins (applied after the left).
        {{-10, 0, 1390, 768}, {-120, 0, 1280, 768}},
    };
    for (const Case& c : cases) {
        const CRect r = ClampToScreen(c.window, W, H);
        EXPECT_EQ(r, c.expected) << c.window.left << "," << c.window.top;
        EXPECT_EQ(r.Width(), c.window.Width());
        EXPECT_EQ(r.Height(), c.window.Height());
    }
}

TEST(VideoAreaRules, RelayoutTableForRestoredAndMaximized) {
    struct Case {
        CRect window;
        int paneLayout;
    };
    for (const Case& c : {Case{{128, 128, 1152, 896}, 0}, Case{{0, 0, 1280, 1024}, 2}}) {
        const CRect client(0, 0, c.window.Width(), c.window.Height());
        const int w = c.window.Width(), h = c.window.Height();
        const MainPanelPlaces p = RelayoutPlaces(c.window, client, c.paneLayout);
        EXPECT_EQ(p.playbackBar, CRect(c.window.left + 230, c.window.bottom - 60, c.window.right,
                                       c.window.bottom - 24));
        if (c.paneLayout == 2)
            EXPECT_EQ(p.panes, CRect(c.window.left, c.window.top + 68, c.window.right,
                                     c.window.top + 68 + h - 92));
        else
            EXPECT_EQ(p.panes, CRect(c.window.left, c.window.bottom - 167, c.window.right,
                                     c.window.bottom - 24));
        EXPECT_EQ(p.videoArea, CSize(w - 232, h - 130));
        EXPECT_EQ(p.settingSheet, CPoint(0, h - 344));
        EXPECT_EQ(p.sidePanel, CRect(0, 68, 228, 68 + h - 412));
        EXPECT_EQ(p.searchTime, CRect(0, h - 301, 228, h - 24));
        EXPECT_EQ(p.searchTree, CRect(0, 68, 228, 68 + h - 369));
        EXPECT_EQ(p.timeLine, CRect(230, 68, w, h - 24));
        EXPECT_EQ(p.searchLists, CRect(228, 68, w, h - 24));
        EXPECT_EQ(p.livePanel, CRect(230, h - 60, w, h - 24));
        EXPECT_EQ(p.wideViews, CRect(0, 68, w, h - 24));
    }
}

TEST(VideoAreaRules, VideoAreaAfterFullScreenAndTheRubberBand) {
    EXPECT_EQ(NormalVideoArea(CRect(0, 0, 1024, 768)), CRect(230, 68, 1022, 706));
    EXPECT_EQ(RubberBandRect(CPoint(50, 80), CPoint(10, 100)), CRect(10, 80, 50, 100));
    EXPECT_EQ(RubberBandRect(CPoint(5, 5), CPoint(5, 5)), CRect(5, 5, 5, 5));
}

TEST(VideoAreaRules, StripIconsOfLiveAndPlaybackWindows) {
    using V = std::vector<StripIcon>;
    // Motion, sound and manual record.
    EXPECT_EQ(StripIcons(0x01 | 0x08 | 0x80, 1, false, false),
              (V{{258, 5}, {471, 53}, {472, 117}}));
    // Bit 2 on a DVR and on a camera; bits above 7 have no icon.
    EXPECT_EQ(StripIcons(0x104, 1, false, false), (V{{261, 37}}));
    EXPECT_EQ(StripIcons(0x104, 1, true, false), (V{{738, 37}}));
    EXPECT_EQ(StripIcons(0xFF, 1, false, false).size(), 8u);
    // A playback window: 471 at 53 alone when its sound is on, whatever its word.
    EXPECT_EQ(StripIcons(0xFF, 2, false, true), (V{{471, 53}}));
    EXPECT_EQ(StripIcons(0xFF, 2, false, false), V{});
    EXPECT_EQ(StripIcons(0xFF, 0, false, true), V{});
}

TEST(VideoAreaRules, NetworkBreakSmallFontFor36To64Windows) {
    for (uint32_t mode : {0x800003u, 0x1000000u, 0x2000000u})
        EXPECT_TRUE(SmallBreakFont(mode)) << std::hex << mode;
    for (uint32_t mode : {0x10000u, 0x20000u, 0x100002u, 0x400004u})
        EXPECT_FALSE(SmallBreakFont(mode)) << std::hex << mode;
}

} // namespace
