/*
 * Checks that a click on a slider moves it straight to the clicked place, and that the control
 * paints itself from its bitmaps. The table tests the bare arithmetic of ClickTarget without a
 * window. The fixture opens a fresh host dialog for each test and sends mouse messages to its
 * sliders. Sent messages are handled before the call returns, so positions and pictures can be
 * read right after.
 */
#include <gtest/gtest.h>

#include "SkinHostDlg.h"
#include "UiTestSupport.h"

using namespace platform::ui;
using testing_support::CSkinHostDlg;

namespace {

TEST(SliderClickTarget, Table) {
    struct Case {
        int minValue, maxValue, x, w, expected;
    };
    // The expected values fit a divisor of w - 1, so the last pixel gives the maximum: 100 * 179 /
    // 179 = 100. Fractions are cut: 1 + 7 * 90 / 180 is 4.5 and gives 4.
    const Case cases[] = {
        {0, 100, 179, 180, 100}, {0, 100, 0, 180, 0},     {0, 100, 90, 181, 50},
        {1, 8, 179, 180, 8},     {1, 8, 0, 180, 1},       {1, 8, 90, 181, 4},
        {-10, 10, 50, 101, 0},   {0, 100, 500, 180, 100}, // a captured point past the edge
        {0, 100, 0, 1, 0},                                // a one-pixel slider
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(::testing::Message() << c.minValue << ".." << c.maxValue << " x " << c.x);
        EXPECT_EQ(CMySliderCtrl::ClickTarget(c.minValue, c.maxValue, c.x, c.w), c.expected);
    }
}

class Slider : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.Create(CSkinHostDlg::IDD));
        host.ShowWindow(SW_SHOW);
    }
    static void ClickAt(CSliderCtrl& s, int x) {
        CRect c;
        s.GetClientRect(&c);
        s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, c.Height() / 2));
        s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(x, c.Height() / 2));
    }
    CSkinHostDlg host;
};

TEST_F(Slider, OneClickJumpsToTheEnds) {
    struct Case {
        CMySliderCtrl* slider;
        bool right;
        int expected;
    };
    CRect w;
    host.m_slider.GetWindowRect(&w);
    // Both sliders are clicked at an x taken from m_slider's width; making only m_sliderRange
    // wider would leave its right click short of the end.
    const int last = w.Width() - 1;
    const Case cases[] = {
        {&host.m_slider, true, 100},
        {&host.m_slider, false, 0},
        {&host.m_sliderRange, true, 8},
        {&host.m_sliderRange, false, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        // Each case starts where the one before left the slider, so the second expects a page size
        // of |0 - 100| = 100 and the last |1 - 8| = 7.
        const int before = c.slider->GetPos();
        ClickAt(*c.slider, c.right ? last : 0);
        EXPECT_EQ(c.slider->GetPos(), c.expected);
        EXPECT_EQ(c.slider->GetPageSize(), std::abs(c.expected - before));
    }
}

TEST_F(Slider, DrawnFromItsBitmaps) {
    CMySliderCtrl& s = host.m_slider;
    s.SetPos(50);
    CBitmap channel, thumb, pressed;
    ASSERT_TRUE(channel.LoadBitmap(233));
    ASSERT_TRUE(thumb.LoadBitmap(232));
    ASSERT_TRUE(pressed.LoadBitmap(234));
    CRect c, t;
    s.GetClientRect(&c);
    s.GetThumbRect(&t);
    // The channel band is 4 pixels high and centred: in a client area 30 high it starts at (30 -
    // 4) / 2 = 13.
    const int bandTop = (c.Height() - 4) / 2;
    const QImage img = s.GrabImage();
    EXPECT_EQ(img.pixel(8, bandTop + 1), channel.Image()->pixel(0, 1));           // left end
    EXPECT_EQ(img.pixel(20, bandTop + 1), channel.Image()->pixel(2, 1));          // middle
    EXPECT_EQ(img.pixel(c.right - 9, bandTop + 1), channel.Image()->pixel(5, 1)); // right end
    const int thumbTop = t.top + (t.Height() - 12) / 2;
    EXPECT_EQ(img.pixel(t.left + 5, thumbTop + 6), thumb.Image()->pixel(5, 6));
    // Pressed on the thumb: the lit look.
    const CPoint mid = t.CenterPoint();
    s.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(mid.x, mid.y));
    // Grabbed before the button goes up, while the slider is still pressed.
    const QImage down = s.GrabImage();
    EXPECT_EQ(down.pixel(t.left + 5, thumbTop + 6), pressed.Image()->pixel(5, 6));
    s.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(mid.x, mid.y));
    EXPECT_EQ(s.GetPos(), 50); // a press on the thumb itself does not jump
}

} // namespace
