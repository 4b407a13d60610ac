#include <LayoutManager.h>

#include <gtest/gtest.h>

#include <vector>

using fennick::LayoutManager;

namespace {

struct Rect {
    uint16_t x, y, w, h;
    bool operator==(const Rect&) const = default;
};

Rect RectOf(const _display_port& p) {
    return {p.x, p.y, p.width, p.height};
}

std::vector<_display_port> Info(const LayoutManager& m) {
    std::vector<_display_port> out(m.PortCount() + 4);
    out.resize(m.GetLayoutInfo(out.data(), static_cast<int32_t>(out.size())));
    return out;
}

LayoutManager Make(uint16_t n, uint16_t w, uint16_t h, uint32_t mode, uint32_t first = 0) {
    LayoutManager m;
    EXPECT_TRUE(m.Init(n));
    m.SetDisplayArea(0, 0, w, h);
    m.SetSplitMode(mode, false, first);
    return m;
}

struct ModeCase {
    uint32_t mode;
    uint16_t areaW, areaH;
    uint16_t windows;
    std::vector<Rect> rects; // the visible records first .. first + windows - 1
};

} // namespace

TEST(LayoutManager, SplitModesAndMergesGivePortRectangles) {
    const std::vector<ModeCase> cases = {
        {0x10000, 800, 600, 1, {{1, 1, 798, 598}}},
        {0x20000,
         800,
         600,
         4,
         {{1, 1, 398, 298}, {401, 1, 398, 298}, {1, 301, 398, 298}, {401, 301, 398, 298}}},
        // 800 / 3 does not divide: columns at 0, 266, 533.
        {0x40001,
         800,
         600,
         6,
         {{1, 1, 264, 298},
          {267, 1, 265, 298},
          {534, 1, 265, 298},
          {1, 301, 264, 298},
          {267, 301, 265, 298},
          {534, 301, 265, 298}}},
        // 2 x 2 window at cell 0; the rest close up in reading order (cells 2, 5, 6, 7, 8).
        {0x80000,
         900,
         900,
         6,
         {{1, 1, 598, 598},
          {601, 1, 298, 298},
          {601, 301, 298, 298},
          {1, 601, 298, 298},
          {301, 601, 298, 298},
          {601, 601, 298, 298}}},
        // 3 x 3 window at cell 0; cells 3, 7, 11, 12 .. 15 follow.
        {0x100000,
         800,
         800,
         8,
         {{1, 1, 598, 598},
          {601, 1, 198, 198},
          {601, 201, 198, 198},
          {601, 401, 198, 198},
          {1, 601, 198, 198},
          {201, 601, 198, 198},
          {401, 601, 198, 198},
          {601, 601, 198, 198}}},
        // 2 x 2 window at cell 5: records 0-4 as the grid, 5 the big one, 6-12 cells 7, 8, 11-15.
        {0x100001,
         800,
         800,
         13,
         {{1, 1, 198, 198},
          {201, 1, 198, 198},
          {401, 1, 198, 198},
          {601, 1, 198, 198},
          {1, 201, 198, 198},
          {201, 201, 398, 398},
          {601, 201, 198, 198},
          {1, 401, 198, 198},
          {601, 401, 198, 198},
          {1, 601, 198, 198},
          {201, 601, 198, 198},
          {401, 601, 198, 198},
          {601, 601, 198, 198}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << std::hex << "mode 0x" << c.mode);
        LayoutManager m = Make(128, c.areaW, c.areaH, c.mode);
        EXPECT_EQ(m.WindowsOnPage(), c.windows);
        const auto info = Info(m);
        ASSERT_EQ(info.size(), 132u);
        for (size_t i = 0; i < c.rects.size(); ++i)
            EXPECT_EQ(RectOf(info[i]), c.rects[i]) << "record " << i;
        for (size_t i = c.rects.size(); i < 128; ++i)
            EXPECT_EQ(info[i].width, 0) << "record " << i;
    }
}

TEST(LayoutManager, LargeGridsAndUnknownCodes) {
    struct Big {
        uint32_t mode;
        uint16_t windows;
        Rect last;
    };
    // 1280 x 1024: 8 x 8 cells of 160 x 128; 6 x 4 cells of 213.33 x 256.
    for (const Big& b :
         {Big{0x2000000, 64, {1121, 897, 158, 126}}, Big{0x200001, 24, {1067, 769, 212, 254}},
          Big{0x400004, 25, {1025, 820, 254, 203}}, Big{0x1000000, 49, {1098, 878, 181, 145}}}) {
        LayoutManager m = Make(128, 1280, 1024, b.mode);
        EXPECT_EQ(m.WindowsOnPage(), b.windows);
        EXPECT_EQ(RectOf(Info(m)[b.windows - 1]), b.last);
        EXPECT_EQ(Info(m)[b.windows].width, 0);
    }
    LayoutManager m = Make(128, 800, 600, 0x30000);
    EXPECT_EQ(m.WindowsOnPage(), 0);
    for (const auto& p : Info(m)) {
        if (p.layer == 0) {
            EXPECT_EQ(p.width, 0);
        }
    }
    // An area too small for the frame gap hides the windows instead of wrapping widths.
    LayoutManager tiny = Make(128, 10, 10, 0x2000000);
    EXPECT_EQ(Info(tiny)[0].width, 0);
}

TEST(LayoutManager, PagingWrapsBothWays) {
    LayoutManager m = Make(128, 1200, 1200, 0x800000); // 36 windows
    m.SetSplitMode(0x800000, true, 1);                 // previous page from the first
    EXPECT_EQ(m.FirstPort(), 108);
    EXPECT_EQ(m.WindowsOnPage(), 20);
    EXPECT_EQ(Info(m)[127].width, 198);
    EXPECT_EQ(Info(m)[107].width, 0);
    m.SetSplitMode(0x800000, true, 0); // 108 + 20 is not below 128: back to 0
    EXPECT_EQ(m.FirstPort(), 0);
    m.SetSplitMode(0x800000, true, 0);
    EXPECT_EQ(m.FirstPort(), 36);
    m.SetSplitMode(0x800000, true, 1);
    EXPECT_EQ(m.FirstPort(), 0);

    LayoutManager four = Make(128, 800, 600, 0x20000);
    four.SetSplitMode(0x20000, true, 1); // 128 mod 4 == 0: last page starts at 124
    EXPECT_EQ(four.FirstPort(), 124);
    four.SetSplitMode(0x20000, false, 8);
    EXPECT_EQ(four.FirstPort(), 8);
    EXPECT_EQ(RectOf(Info(four)[8]), (Rect{1, 1, 398, 298}));
    EXPECT_EQ(Info(four)[0].width, 0);
    // A mode change takes the value as first port; a bad code then pages without dividing by 0.
    four.SetSplitMode(0x12345, false, 0);
    four.SetSplitMode(0x12345, true, 1);
    EXPECT_EQ(four.FirstPort(), 0);
    // A first port past the ports shows nothing and never writes past the records.
    four.SetSplitMode(0x2000000, false, 130);
    EXPECT_EQ(four.WindowsOnPage(), 0);
}

TEST(LayoutManager, PreviousPageStepsByTheLargerPageSize) {
    LayoutManager m = Make(128, 800, 800, 0x100002); // 16 windows
    m.SetSplitMode(0x100002, true, 0);
    EXPECT_EQ(m.FirstPort(), 16);
    // A change of mode keeps the previous page size (16): one step back from 20 goes to 4.
    m.SetSplitMode(0x20000, false, 20);
    EXPECT_EQ(m.FirstPort(), 20);
    m.SetSplitMode(0x20000, true, 1);
    EXPECT_EQ(m.FirstPort(), 4);
    // Now the previous page size is 4; a step that would pass port 0 wraps to the last page.
    m.SetSplitMode(0x100002, false, 16);
    m.SetSplitMode(0x100002, true, 0); // previous page size 16, first 32
    m.SetSplitMode(0x20000, false, 8);
    m.SetSplitMode(0x20000, true, 1); // 8 - 16 would be below 0
    EXPECT_EQ(m.FirstPort(), 124);
}

TEST(LayoutManager, HitTestEdgesAndPictureInPicture) {
    LayoutManager m = Make(128, 800, 600, 0x20000);
    _display_port out{};
    EXPECT_EQ(m.GetHitPort(1, 100, &out), -1);  // left edge is outside
    EXPECT_EQ(m.GetHitPort(2, 1, nullptr), -1); // top edge is outside
    EXPECT_EQ(m.GetHitPort(2, 2, &out), 0);
    EXPECT_EQ(RectOf(out), (Rect{1, 1, 398, 298}));
    EXPECT_EQ(m.GetHitPort(399, 299, nullptr), 0);  // right and bottom edges are inside
    EXPECT_EQ(m.GetHitPort(400, 299, nullptr), -1); // the gap between windows
    EXPECT_EQ(m.GetHitPort(402, 302, &out), 3);
    EXPECT_EQ(out.index, 3);
    EXPECT_EQ(m.GetHitPort(900, 10, nullptr), -1);

    const auto info = Info(m); // picture-in-picture corners at 20 % of the area
    EXPECT_EQ(RectOf(info[128]), (Rect{1, 1, 158, 118}));
    EXPECT_EQ(RectOf(info[129]), (Rect{641, 1, 158, 118}));
    EXPECT_EQ(RectOf(info[130]), (Rect{1, 481, 158, 118}));
    EXPECT_EQ(RectOf(info[131]), (Rect{641, 481, 158, 118}));
    for (int p = 0; p < 4; ++p) {
        EXPECT_EQ(info[128 + p].layer, 1);
        EXPECT_EQ(info[128 + p].index, 128 + p);
    }
    // Picture-in-picture ports are never hit: the grid window beneath is.
    EXPECT_EQ(m.GetHitPort(700, 500, nullptr), 3);
}

TEST(LayoutManager, BindingRules) {
    LayoutManager m = Make(128, 800, 600, 0x20000);
    EXPECT_EQ(m.BindPortVideoStream(132, 7, 1, 1), LAYOUT_BIND_BAD_PORT);
    EXPECT_EQ(m.BindPortVideoStream(2, 7, 1, 1), LAYOUT_BIND_OK);
    EXPECT_EQ(m.BindPortVideoStream(3, 7, 1, 1), LAYOUT_BIND_STREAM_BOUND);
    EXPECT_EQ(m.BindPortVideoStream(2, 7, 2, 1), LAYOUT_BIND_PORT_BUSY);
    EXPECT_EQ(m.BindPortVideoStream(129, 7, 2, 1), LAYOUT_BIND_OK); // top-right PIP
    EXPECT_EQ(m.BindPipVideoStream(LAYOUT_PIP_TOP_RIGHT, 7, 3, 1), LAYOUT_BIND_PORT_BUSY);
    EXPECT_EQ(m.BindPipVideoStream(LAYOUT_PIP_BOTTOM_LEFT, 7, 2, 1), LAYOUT_BIND_STREAM_BOUND);
    EXPECT_EQ(m.BindPipVideoStream(4, 7, 9, 1), LAYOUT_BIND_BAD_PORT);
    EXPECT_EQ(m.BindPipVideoStream(-1, 7, 9, 1), LAYOUT_BIND_BAD_PORT);
    EXPECT_EQ(m.BindPortVideoStream(5, -2, 4, 2), LAYOUT_BIND_OK); // ids keep all 32 bits

    auto info = Info(m);
    EXPECT_EQ(info[2].deviceId, 7u);
    EXPECT_EQ(info[2].channel, 1);
    EXPECT_EQ(info[2].source, 1);
    EXPECT_EQ(info[129].channel, 2);
    EXPECT_EQ(info[5].deviceId, 0xFFFFFFFEu);

    m.UnbindVideoStream(7, 2, 1); // found among the PIP records
    EXPECT_EQ(Info(m)[129].source, 0);
    m.UnbindVideoStream(7, 1, 2); // other source: nothing
    EXPECT_EQ(Info(m)[2].source, 1);
    m.UnbindPort(0xFFFF);
    info = Info(m);
    for (const auto& p : info)
        EXPECT_EQ(p.source, 0);
    EXPECT_EQ(info[2].deviceId, 7u); // ids and channels stay
    EXPECT_EQ(info[2].channel, 1);

    EXPECT_EQ(m.BindPortVideoStream(131, 1, 1, 1), LAYOUT_BIND_OK);
    m.UnbindPort(131);
    EXPECT_EQ(Info(m)[131].source, 0);
    m.UnbindPort(200); // nothing, no crash
    m.UnbindPipPort(9);
}

TEST(LayoutManager, InitCleanupAndInfoCapacity) {
    LayoutManager m = Make(128, 800, 600, 0x20000);
    std::vector<_display_port> buf(200);
    EXPECT_EQ(m.GetLayoutInfo(buf.data(), 200), 132);
    EXPECT_EQ(m.GetLayoutInfo(buf.data(), 128), 128);
    EXPECT_EQ(buf[127].index, 127);
    EXPECT_EQ(m.GetLayoutInfo(nullptr, 10), 0);

    ASSERT_TRUE(m.Init(16)); // a second call starts over
    EXPECT_EQ(m.SplitMode(), 0u);
    EXPECT_EQ(m.GetLayoutInfo(buf.data(), 200), 20);
    EXPECT_EQ(buf[16].index, 16);
    EXPECT_EQ(buf[16].layer, 1);
    EXPECT_EQ(buf[16].width, 0);

    m.Cleanup();
    EXPECT_EQ(m.SplitMode(), 0x10000u);
    EXPECT_EQ(m.GetLayoutInfo(buf.data(), 200), 0);
    EXPECT_EQ(m.BindPortVideoStream(0, 1, 1, 1), LAYOUT_BIND_BAD_PORT);
    EXPECT_EQ(m.GetHitPort(5, 5, nullptr), -1);
    m.SetSplitMode(0x20000, false, 0); // no records: nothing to lay out, no crash
}

TEST(LayoutManager, ExportsUseTheGlobalLayout) {
    ASSERT_TRUE(LAYOUT_Init(128));
    LAYOUT_SetDisplayArea(0, 0, 800, 600);
    LAYOUT_SetSplitMode(0x20000, true, 0);
    EXPECT_EQ(LAYOUT_BindPortVideoStream(1, 3, 0, 1), 0);
    _display_port out{};
    EXPECT_EQ(LAYOUT_GetHitPort(500, 100, &out), 1);
    EXPECT_EQ(out.deviceId, 3u);
    std::vector<_display_port> buf(132);
    EXPECT_EQ(LAYOUT_GetLayoutInfo(buf.data(), 132), 132);
    LAYOUT_CombinePort(0, 1, 2);
    LAYOUT_UnbindVideoStream(3, 0, 1);
    EXPECT_EQ(LAYOUT_BindPortVideoStream(1, 4, 0, 1), 0);
    LAYOUT_UnbindPIPPort(LAYOUT_PIP_TOP_LEFT);
    LAYOUT_Cleanup();
    EXPECT_EQ(LAYOUT_GetLayoutInfo(buf.data(), 132), 0);
}
