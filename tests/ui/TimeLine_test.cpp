// The record time line: spans of device times drawn on the device's clock
// whatever the PC's zone, spans crossing midnight, the rows and spans it
// holds, the time under the pointer and its tool tip.
#include <gtest/gtest.h>

#include <QCursor>
#include <QWidget>

#include <ctime>

#include "ViewControlsSupport.h"
#include "common/ScopedTimeZone.h"
#include "orvo/controls/CStaticList.h"
#include "os/OsHelpers.h"

using namespace platform::ui;
using namespace view_controls_test;

namespace {

/** Engine seconds of a device time on 22 January 2014 (day 0) or a later day. */
uint32_t DeviceTime(int day, int hour, int minute, int second = 0) {
    struct tm f = {};
    // tm_year counts from 1900 and tm_mon from 0, so this is January 2014. The tests pass days -1
    // to 1, which stay inside the month as 21 to 23.
    f.tm_year = 114, f.tm_mon = 0, f.tm_mday = 22 + day;
    f.tm_hour = hour, f.tm_min = minute, f.tm_sec = second;
    return static_cast<uint32_t>(CalendarToSeconds(f));
}

/** The PC's zone eight hours away from UTC for the test's length. */
struct AwayZone : testing_support::ScopedTimeZone {
    // In a POSIX zone string the minus sign means east of UTC. A conversion that went through
    // local time would be 480 minutes out, or 240 pixels.
    AwayZone() : ScopedTimeZone("CST-8") {}
};

// The scale starts at x = 70 and gives two minutes to a pixel: 23:30 is minute 1410, so 70 + 1410
// / 2 = 775, and the day ends at 70 + 720 = 790. Odd minutes round down, so minute 3 gives 71.
TEST(DayTimeLine, SpansOnTheDevicesClock) {
    AwayZone zone;
    struct Case {
        uint32_t start, end;
        // Picks the side of midnight that a crossing span keeps: true draws it from the scale's
        // left end, false up to its right end.
        bool first;
        timeline::Span span;
    } cases[] = {
        {DeviceTime(0, 23, 30), DeviceTime(1, 0, 30), true, {70, 85}},
        {DeviceTime(0, 23, 30), DeviceTime(1, 0, 30), false, {775, 790}},
        {DeviceTime(0, 1, 0), DeviceTime(0, 2, 0, 59), false, {100, 130}}, // seconds dropped
        {DeviceTime(0, 0, 0), DeviceTime(0, 23, 59), true, {70, 789}},
        {DeviceTime(0, 0, 3), DeviceTime(0, 0, 3), true, {71, 71}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.start);
        timeline::Span s;
        ASSERT_TRUE(timeline::SpanOfRecording(c.start, c.end, c.first, &s));
        EXPECT_EQ(s, c.span);
    }
}

// The reverse of the span scale, (x - 70) * 2 minutes: x = 99 gives 58. At x = 790 that makes
// 1440, where the time is held at 23:59 but the tip still reads 24.
TEST(DayTimeLine, TimeAndTipUnderThePointer) {
    struct Case {
        int x, hour, minute;
        const char* tip; // null: no tip left or right of the scale
    } cases[] = {
        {0, 0, 0, nullptr},         {69, 0, 0, nullptr},        {70, 0, 0, " 0 :  0\n"},
        {71, 0, 2, " 0 :  2\n"},    {99, 0, 58, " 0 : 58\n"},   {100, 1, 0, " 1 :  0\n"},
        {789, 23, 58, "23 : 58\n"}, {790, 23, 59, "24 :  0\n"}, {2000, 23, 59, nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.x);
        // No expected value is negative, so an output left unwritten fails the checks.
        int h = -1, m = -1;
        timeline::TimeAtX(c.x, &h, &m);
        EXPECT_EQ(h, c.hour);
        EXPECT_EQ(m, c.minute);
        CString tip;
        EXPECT_EQ(timeline::TipTextAtX(c.x, &tip), c.tip != nullptr);
        if (c.tip) {
            EXPECT_EQ(tip, c.tip);
        }
    }
}

class TimeLineTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(host.CreateEx(0, nullptr, "host", WS_POPUP | WS_VISIBLE,
                                  CRect(20, 20, 840, 240), nullptr, 0));
        ASSERT_TRUE(line.Create("", WS_CHILD | WS_VISIBLE | SS_NOTIFY, CRect(10, 10, 810, 124),
                                &host, 1062));
    }
    void TearDown() override {
        line.DestroyWindow();
        host.DestroyWindow();
    }
    CWnd host;
    CStaticList line;
};

TEST_F(TimeLineTest, RowsHoldTheirSpansAndNoMore) {
    AwayZone zone;
    std::vector<RecTimeEntry> items;
    items.push_back({1, 0, DeviceTime(-1, 22, 0), DeviceTime(0, 0, 30)}); // first of row 0
    items.push_back({1, 0, DeviceTime(0, 8, 0), DeviceTime(0, 9, 0)});
    items.push_back({1, 0, DeviceTime(0, 23, 30), DeviceTime(1, 0, 30)}); // later span
    items.push_back({1, 31, DeviceTime(0, 12, 0), DeviceTime(0, 13, 0)});
    items.push_back({1, 32, DeviceTime(0, 12, 0), DeviceTime(0, 13, 0)}); // no row 32
    // Read as a signed row this is -1, which would pass a check of the upper bound alone.
    items.push_back({1, 0xFFFFFFFFu, DeviceTime(0, 12, 0), DeviceTime(0, 13, 0)});
    // The start minutes run from 0 to 59, before the end at 01:00, so it is the row's limit that
    // drops the last 40.
    for (int i = 0; i < 400; ++i) // row 5 fills at 360
        items.push_back({1, 5, DeviceTime(0, 0, i % 60), DeviceTime(0, 1, 0)});
    line.SetRecordSegments(items.data(), static_cast<int>(items.size()));
    EXPECT_EQ(line.GetSpanCount(0), 3u);
    EXPECT_EQ(line.GetSpan(0, 0), (timeline::Span{70, 85}));
    EXPECT_EQ(line.GetSpan(0, 1), (timeline::Span{310, 340}));
    EXPECT_EQ(line.GetSpan(0, 2), (timeline::Span{775, 790}));
    EXPECT_EQ(line.GetSpanCount(31), 1u);
    EXPECT_EQ(line.GetSpanCount(5), 360u);
    EXPECT_EQ(line.GetSpanCount(32), 0u);

    // Each call replaces what the rows held, so a negative count empties them just as null with 0
    // does.
    line.SetRecordSegments(items.data(), -4);
    EXPECT_EQ(line.GetSpanCount(0), 0u);
    line.SetRecordSegments(items.data(), 2);
    EXPECT_EQ(line.GetSpanCount(0), 2u);
    line.SetRecordSegments(nullptr, 0);
    EXPECT_EQ(line.GetSpanCount(0), 0u);
}

TEST_F(TimeLineTest, PaintsSpansInTheirRows) {
    line.SetRowCount(4);
    const RecTimeEntry items[] = {{1, 1, DeviceTime(0, 2, 0), DeviceTime(0, 4, 0)}};
    line.SetRecordSegments(items, 1);
    const QImage img = line.GrabImage();
    const QColor blue(0, 128, 254);
    // A strip as high as a row lies above row 0, so row r starts at y = 19 * (r + 1) and 9 more
    // reaches its middle. The span covers x = 130 to 190.
    EXPECT_EQ(img.pixelColor(160, 19 * 2 + 9), blue); // row 1, 03:00
    EXPECT_NE(img.pixelColor(160, 19 * 1 + 9), blue); // row 0
    EXPECT_NE(img.pixelColor(200, 19 * 2 + 9), blue); // row 1, 04:20
}

TEST_F(TimeLineTest, TipAndTimeFollowThePointer) {
    // x = 221 lies 151 pixels into the scale: 302 minutes, or 5:02.
    Hover(line, 71 + 30 * 5, 30);
    EXPECT_EQ(line.GetTipText(), " 5 :  2\n");
    Hover(line, 20, 30); // the label column leaves the tip as it was
    EXPECT_EQ(line.GetTipText(), " 5 :  2\n");
    EXPECT_EQ(line.GetQWidget()->toolTip().toStdString(), " 5 :  2\n");

    struct Case {
        int x, hour, minute;
    } cases[] = {{5, 0, 0}, {71, 0, 2}, {795, 23, 59}};
    for (const auto& c : cases) {
        // GetTimeAtCursor takes no position, so the real cursor must be moved, in screen
        // coordinates. x = 795 is inside the 800 pixel wide control but past the scale's end.
        CPoint p(c.x, 40);
        line.ClientToScreen(&p);
        QCursor::setPos(p.x, p.y);
        int h = -1, m = -1;
        line.GetTimeAtCursor(&h, &m);
        EXPECT_EQ(h, c.hour) << c.x;
        EXPECT_EQ(m, c.minute) << c.x;
    }
}

} // namespace
