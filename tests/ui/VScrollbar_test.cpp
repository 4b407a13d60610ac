// The painted scroll bar: thumb placement and drag positions (pure), and the
// bar driving an owner: drags, track pages and arrow clicks at the release,
// the held-arrow repeat on the replaceable clock, the capture kept for the
// whole press, and bars whose owner has no range or whose track is too short.
#include <chrono>
#include <gtest/gtest.h>

#include "ViewControlsSupport.h"
#include "orvo/controls/CVScrollbar.h"
#include "orvo/controls/VScrollbarGeometry.h"
#include "os/Clock.h"

using namespace platform::ui;
using namespace view_controls_test;

namespace {

TEST(VScrollbarGeometry, ThumbTopAndDragPosition) {
    struct Case {
        int height, pos, limit, top;
    } cases[] = {
        {216, 150, 300, 91}, {216, 0, 300, 16}, {216, 300, 300, 166}, {216, 400, 300, 166},
        {216, 150, 0, 16},   {216, 5, -3, 16},  {66, 5, 10, 16},      {40, 5, 10, 16},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.height << " " << c.pos << "/" << c.limit);
        EXPECT_EQ(vscroll::ThumbTopFor(c.pos, c.limit, c.height), c.top);
    }
    struct Drag {
        int height, y, limit, top, pos;
    } drags[] = {
        {216, 100, 300, 83, 134}, {216, -40, 300, 16, 0}, {216, 900, 300, 166, 300},
        {216, 100, 0, 83, 0},     {50, 30, 300, 16, 0},
    };
    for (const Drag& d : drags) {
        SCOPED_TRACE(testing::Message() << d.height << " y " << d.y);
        const int top = vscroll::DragThumbTop(d.y, d.height);
        EXPECT_EQ(top, d.top);
        EXPECT_EQ(vscroll::PositionForThumb(top, d.limit, d.height), d.pos);
    }
}

/** The scrolled window: a range of 0..limit, one unit per line, ten per page. */
class COwner : public CRecorder {
public:
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_VSCROLL) {
            static const int steps[] = {-1, 1, -10, 10};
            const UINT code = LOWORD(wParam);
            if (code <= SB_PAGEDOWN)
                SetScrollPos(SB_VERT, GetScrollPos(SB_VERT) + steps[code]);
        }
        return CRecorder::WindowProc(message, wParam, lParam);
    }
    std::vector<UINT> Codes() const {
        std::vector<UINT> codes;
        for (const MSG& m : got)
            if (m.message == WM_VSCROLL)
                codes.push_back(LOWORD(m.wParam));
        return codes;
    }
};

class VScrollbarTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE,
                                  CRect(50, 50, 350, 350), nullptr, 0));
        ASSERT_TRUE(owner.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 200, 216),
                                   &host, 10));
        owner.SetScrollRange(SB_VERT, 0, 300);
        ASSERT_TRUE(
            bar.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(200, 0, 216, 216), &host, 11));
        bar.m_owner = &owner;
        bar.UpdateThumb();
    }
    void TearDown() override {
        CWnd::ReleaseCapture();
        bar.DestroyWindow();
        owner.DestroyWindow();
        host.DestroyWindow();
    }
    void SetPos(int pos) {
        owner.SetScrollPos(SB_VERT, pos);
        bar.UpdateThumb();
    }
    void Tick(int ms) {
        platform::os::TestClock::Advance(ms);
        ProcessPendingMessages();
    }

    CWnd host;
    COwner owner;
    CVScrollbar bar;
};

TEST_F(VScrollbarTest, DragSetsThePositionAndPostsTracking) {
    SetPos(150);
    EXPECT_EQ(bar.GetThumbTop(), 91);
    Press(bar, 8, 100); // on the thumb (91 to 125)
    EXPECT_EQ(CWnd::GetCapture(), &bar);
    Drag(bar, 8, 100);
    EXPECT_EQ(bar.GetThumbTop(), 83);
    EXPECT_EQ(owner.GetScrollPos(SB_VERT), 134);
    EXPECT_TRUE(bar.IsThumbHot());
    EXPECT_TRUE(owner.got.empty()); // the tracking message is posted, not sent
    ProcessPendingMessages();
    ASSERT_EQ(owner.got.size(), 1u);
    EXPECT_EQ(owner.got[0].wParam, MAKEWPARAM(SB_THUMBTRACK, 134));

    Drag(bar, 8, -500); // past the top and, with the mouse kept, past the bottom
    EXPECT_EQ(bar.GetThumbTop(), 16);
    EXPECT_EQ(owner.GetScrollPos(SB_VERT), 0);
    Drag(bar, 8, 5000);
    EXPECT_EQ(bar.GetThumbTop(), 216 - 50);
    EXPECT_EQ(owner.GetScrollPos(SB_VERT), 300);
    Release(bar, 8, 5000);
    ProcessPendingMessages();
    EXPECT_EQ(owner.Codes(), (std::vector<UINT>{SB_THUMBTRACK, SB_THUMBTRACK, SB_THUMBTRACK}));
    EXPECT_EQ(owner.Count(WM_VSCROLLBAR_MOVED), 1);
    EXPECT_NE(CWnd::GetCapture(), &bar);
}

TEST_F(VScrollbarTest, TrackPagesAndArrowsStepAtTheRelease) {
    struct Case {
        int y;
        UINT code;
        int pos;
    } cases[] = {
        {180, SB_PAGEDOWN, 160}, // track below the thumb
        {40, SB_PAGEUP, 140},    // track above it
        {208, SB_LINEDOWN, 151}, // down arrow
        {8, SB_LINEUP, 149},     // up arrow
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.y);
        SetPos(150);
        owner.got.clear();
        Press(bar, 8, c.y);
        EXPECT_TRUE(owner.Codes().empty()); // nothing at the press
        Release(bar, 8, c.y);
        ProcessPendingMessages();
        EXPECT_EQ(owner.Codes(), std::vector<UINT>{c.code});
        EXPECT_EQ(owner.GetScrollPos(SB_VERT), c.pos);
        EXPECT_EQ(bar.GetThumbTop(), vscroll::ThumbTopFor(c.pos, 300, 216));
        EXPECT_EQ(owner.Count(WM_VSCROLLBAR_MOVED), 1);
    }
}

TEST_F(VScrollbarTest, HeldArrowRepeatsAfter300MsThenEvery50) {
    // The clock moves in steps with margins of 50 ms for the real time that passes between
    // them; one WM_TIMER is delivered per step however far the clock moved. The test clock runs
    // on with real time, so a step that takes over 50 ms of real time on a loaded machine sees
    // one timer more: such a try is run again, and only a try whose steps all kept within their
    // margin counts.
    struct Try {
        bool quietBeforeRepeat = false;
        std::vector<size_t> counts;
        int pos = 0;
        std::vector<UINT> codes;
        bool slow = false; // a step took longer than its margin
    };
    auto run = [&] {
        Try t;
        auto last = std::chrono::steady_clock::now();
        auto Tick = [&](int ms) {
            this->Tick(ms);
            const auto now = std::chrono::steady_clock::now();
            t.slow = t.slow || now - last > std::chrono::milliseconds(40);
            last = now;
        };
        SetPos(100);
        owner.got.clear();
        Press(bar, 8, 208);
        Tick(200);
        Tick(100); // the 250 ms delay has passed: the repeat is armed, nothing scrolled yet
        t.quietBeforeRepeat = owner.Codes().empty();
        for (size_t n = 1; n <= 3; ++n) {
            Tick(50);
            t.counts.push_back(owner.Codes().size());
        }
        t.pos = owner.GetScrollPos(SB_VERT);
        Release(bar, 8, 208); // the release on the arrow steps once more
        Tick(200);
        t.codes = owner.Codes();
        return t;
    };
    const Try expected{true, {1, 2, 3}, 103, std::vector<UINT>(4, SB_LINEDOWN), false};
    Try t;
    for (int attempt = 0; attempt < 5; ++attempt) {
        t = run();
        if (!t.slow)
            break;
    }
    EXPECT_TRUE(t.quietBeforeRepeat);
    EXPECT_EQ(t.counts, expected.counts);
    EXPECT_EQ(t.pos, expected.pos);
    EXPECT_EQ(t.codes, expected.codes);
}

TEST_F(VScrollbarTest, ReleaseAwayFromTheBarEndsTheRepeat) {
    SetPos(100);
    Hover(bar, 8, 8);
    EXPECT_TRUE(bar.IsUpHot());
    Press(bar, 8, 8);
    Tick(250);
    Tick(50);
    EXPECT_EQ(owner.Codes().size(), 1u);
    Hover(bar, 60, 8); // leaves the arrow while the button is held: the bar keeps the mouse
    EXPECT_FALSE(bar.IsUpHot());
    EXPECT_EQ(CWnd::GetCapture(), &bar);
    Release(bar, 60, 8); // away from the bar: no page, no line
    for (int i = 0; i < 5; ++i)
        Tick(50);
    EXPECT_EQ(owner.Codes().size(), 1u);
    EXPECT_EQ(owner.GetScrollPos(SB_VERT), 99);
    EXPECT_NE(CWnd::GetCapture(), &bar);
}

TEST_F(VScrollbarTest, HoverLightsOnePartAndLetsTheMouseGo) {
    Hover(bar, 8, 100); // the track: the thumb lies at 16 to 50
    EXPECT_FALSE(bar.IsThumbHot());
    Hover(bar, 8, 20);
    EXPECT_TRUE(bar.IsThumbHot());
    EXPECT_EQ(CWnd::GetCapture(), &bar);
    Hover(bar, 8, 208);
    EXPECT_FALSE(bar.IsThumbHot());
    EXPECT_TRUE(bar.IsDownHot());
    Hover(bar, 40, 100);
    EXPECT_FALSE(bar.IsDownHot());
    EXPECT_NE(CWnd::GetCapture(), &bar);
}

TEST_F(VScrollbarTest, WithoutARangeOnlyTheArrowsAreDrawn) {
    auto ground = [](const QImage& img, int x, int y) {
        return img.pixelColor(x, y) == QColor(82, 82, 90);
    };
    const QImage ranged = bar.GrabImage();
    EXPECT_FALSE(ground(ranged, 8, 30)); // thumb at the top
    EXPECT_FALSE(ground(ranged, 8, 8));
    EXPECT_TRUE(ground(ranged, 8, 100));

    owner.SetScrollRange(SB_VERT, 0, 0);
    bar.UpdateThumb();
    const QImage empty = bar.GrabImage();
    EXPECT_EQ(bar.GetThumbTop(), 16);
    EXPECT_TRUE(ground(empty, 8, 30));
    EXPECT_FALSE(ground(empty, 8, 8));
    EXPECT_FALSE(ground(empty, 8, 208));
    Press(bar, 8, 30);
    Drag(bar, 8, 120);
    EXPECT_EQ(owner.GetScrollPos(SB_VERT), 0);
    Release(bar, 8, 120);
}

TEST_F(VScrollbarTest, ShortBarKeepsTheThumbAtTheTop) {
    bar.MoveWindow(200, 0, 16, 60);
    SetPos(150);
    EXPECT_EQ(bar.GetThumbTop(), 16);
    Press(bar, 8, 20);
    Drag(bar, 8, 40);
    EXPECT_EQ(owner.GetScrollPos(SB_VERT), 0);
    Release(bar, 8, 40);
}

} // namespace
