// The playback bar's rules: the speed cycles and the menu, the 30-minute
// window (in a half-hour zone, so nothing leans on the PC's zone), the page
// label, the two stop rules, the seek and jump waits.
#include "orvo/playback/PlaybackBarRules.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

#include "os/OsHelpers.h"

namespace {

int64_t BarSeconds(int y, int mo, int d, int h, int mi, int s) {
    struct tm f {};
    f.tm_year = y - 1900;
    f.tm_mon = mo - 1;
    f.tm_mday = d;
    f.tm_hour = h;
    f.tm_min = mi;
    f.tm_sec = s;
    return ::CalendarToSeconds(f);
}

class BarRulesZone : public ::testing::Test {
protected:
    // In POSIX notation IST-5:30 lies 5.5 hours ahead of UTC, so a label made with the process's
    // zone would be off by that much.
    void SetUp() override {
        // The value is copied because setenv may invalidate getenv's pointer; m_had tells an unset
        // TZ from an empty one, so TearDown can restore either.
        if (const char* tz = std::getenv("TZ"))
            m_old = tz, m_had = true;
        setenv("TZ", "IST-5:30", 1);
        tzset();
    }
    void TearDown() override {
        if (m_had)
            setenv("TZ", m_old.c_str(), 1);
        else
            unsetenv("TZ");
        tzset();
    }
    std::string m_old;
    bool m_had = false;
};

} // namespace

TEST(BarSpeeds, CyclesAndMenuPicks) {
    std::vector<int> sent;
    int next = kForwardLevelStart;
    // Each press sends the current level and stores the one after it. Seven presses show the whole
    // cycle: 7 to 10, then wrapping to 4 and up to 6.
    for (int i = 0; i < 7; ++i) {
        sent.push_back(next);
        next = NextSpeedLevel(PLAYBACK_CTRL_FORWARD, next);
    }
    EXPECT_EQ(sent, (std::vector<int>{7, 8, 9, 10, 4, 5, 6}));
    sent.clear();
    next = kBackwardLevelStart;
    for (int i = 0; i < 4; ++i) {
        sent.push_back(next);
        next = NextSpeedLevel(PLAYBACK_CTRL_BACKWARD, next);
    }
    EXPECT_EQ(sent, (std::vector<int>{9, 10, 11, 9}));

    // The next column is the level the following press sends: 10 wraps to 4 forwards, 11 to 9
    // backwards. The factor in the label is 2^(level - 6), so level 4 gives 1/4 and level 9 gives
    // 8. The commands do not follow the levels (32911 is level 10, 32912 is level 8), so a level
    // cannot be computed from its command.
    const struct {
        unsigned command;
        PlaybackControlCode code;
        int level, next;
        const char* label;
    } menu[] = {{32905, PLAYBACK_CTRL_FORWARD, 4, 5, ">>1/4X"},
                {32907, PLAYBACK_CTRL_FORWARD, 6, 7, ">1X"},
                {32908, PLAYBACK_CTRL_FORWARD, 7, 8, ">>2X"}, // "2X": the next press sends 8
                {32912, PLAYBACK_CTRL_FORWARD, 8, 9, ">>4X"},
                {32911, PLAYBACK_CTRL_FORWARD, 10, 4, ">>16X"},
                {32902, PLAYBACK_CTRL_BACKWARD, 9, 10, "<<8X"},
                {32904, PLAYBACK_CTRL_BACKWARD, 11, 9, "<<32X"}};
    for (const auto& m : menu) {
        SCOPED_TRACE(m.command);
        SpeedMenuPick pick;
        ASSERT_TRUE(SpeedMenuCommand(m.command, &pick));
        EXPECT_EQ(pick.code, m.code);
        EXPECT_EQ(pick.level, m.level);
        EXPECT_EQ(pick.nextLevel, m.next);
        EXPECT_EQ(SpeedLabel(m.code, m.level), m.label);
    }
    SpeedMenuPick none;
    EXPECT_FALSE(SpeedMenuCommand(32899, &none));
    EXPECT_EQ(SpeedLabel(PLAYBACK_CTRL_STEP, 0), "");
    EXPECT_EQ(SpeedLabel(PLAYBACK_CTRL_BACKWARD, 4), "");
}

TEST_F(BarRulesZone, WindowLabelsAndSliderFollowTheDeviceClock) {
    const int64_t t = BarSeconds(2011, 5, 4, 14, 47, 13);
    const PlaybackWindow w = PlaybackWindowOf(t);
    EXPECT_EQ(w.start, BarSeconds(2011, 5, 4, 14, 30, 0));
    EXPECT_EQ(w.end, w.start + 1799);
    EXPECT_EQ(w.startText, "14:30:00");
    EXPECT_EQ(w.endText, "14:59:59");
    // 14:47:13 is 1033 s into the window; a step is 2 s, and 1033 / 2 is cut to 516. Going back
    // gives 1032, so a round trip can lose a second.
    EXPECT_EQ(SliderPosition(w.start, t), 516);
    EXPECT_EQ(SliderTime(w.start, 450), w.start + 900);
    const PlaybackWindow top = PlaybackWindowOf(BarSeconds(2011, 5, 4, 9, 0, 0));
    EXPECT_EQ(top.startText, "09:00:00");
    EXPECT_EQ(top.endText, "09:29:59");
    EXPECT_EQ(SliderPosition(top.start, top.start + 1799), 899);
}

TEST(BarPageLabel, CodesAndUnknownCodes) {
    // The window index counts from 0, and the rows fit 128 windows split into pages: with 13 to a
    // page, index 26 is on page 26 / 13 + 1 = 3, and 128 / 13 rounds up to 10 pages. The unknown
    // code 0x123 yields 1/128 even for index 50.
    const struct {
        uint32_t code;
        int window;
        const char* text;
    } cases[] = {{0x100001, 26, "3/10"}, {0x10000, 0, "1/128"}, {0x10000, 127, "128/128"},
                 {0x20000, 4, "2/32"},   {0x80001, 8, "1/15"},  {0x2000000, 64, "2/2"},
                 {0x123, 50, "1/128"},   {0x400004, 24, "1/6"}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PageLabelText(PageLabelOf(c.code, c.window)), c.text);
    }
}

TEST(BarStopRules, NoTimeAndStillPicture) {
    BarTickCounter counter;
    for (int i = 1; i <= 3; ++i)
        EXPECT_EQ(TickWithoutTime(&counter), BarTickEnd::None) << i;
    EXPECT_EQ(TickWithoutTime(&counter), BarTickEnd::NoTime);

    BarTickCounter still{0, 100};
    for (int i = 1; i <= 21; ++i)
        EXPECT_EQ(TickWithTime(&still, 100, false), BarTickEnd::None) << i;
    EXPECT_EQ(TickWithTime(&still, 100, false), BarTickEnd::StillPicture);
    // Paused: the count goes on, nothing ends.
    BarTickCounter paused{0, 7};
    for (int i = 0; i < 40; ++i)
        EXPECT_EQ(TickWithTime(&paused, 7, true), BarTickEnd::None);
    // A new position starts the count again.
    BarTickCounter moving{0, 1};
    for (int i = 0; i < 21; ++i)
        TickWithTime(&moving, 1, false);
    // After 21 ticks one more at position 1 would end it; the move to 2 sets the count back to 0
    // and becomes the position compared next.
    EXPECT_EQ(TickWithTime(&moving, 2, false), BarTickEnd::None);
    EXPECT_EQ(moving.count, 0);
    EXPECT_EQ(TickWithTime(&moving, 2, false), BarTickEnd::None);
}

TEST(BarWaits, SeekAndJumpEnds) {
    // Forwards: done once the target is reached; backwards: once t fell back.
    EXPECT_FALSE(SeekReached(1000, 500, 999));
    EXPECT_TRUE(SeekReached(1000, 500, 1000));
    // The first argument is the target, the second the origin. Backwards, t only has to be at or
    // below the origin 1000, not near the target 500.
    EXPECT_FALSE(SeekReached(500, 1000, 1001));
    EXPECT_TRUE(SeekReached(500, 1000, 1000));
    EXPECT_TRUE(SeekReached(500, 1000, 600));

    const uint32_t target = DvrJumpTarget(36000, true); // 10:00:00 back to 09:30:00
    EXPECT_EQ(target, 34200u);
    EXPECT_EQ(DvrJumpTarget(36000, false), 37800u);
    // Going back from 36000 to 34200, the accepted times run from one second before the target to
    // 34200 + 1798 = 35998; 35999, still next to the origin, does not count as arrived.
    const struct {
        uint32_t t;
        bool done;
    } dvr[] = {{34198, false}, {34199, true}, {34200, true}, {35998, true}, {35999, false}};
    for (const auto& c : dvr)
        EXPECT_EQ(JumpReached(false, true, target, c.t), c.done) << c.t;
    EXPECT_TRUE(JumpReached(true, true, 500, 500));
    EXPECT_FALSE(JumpReached(true, true, 500, 501));
    EXPECT_FALSE(JumpReached(true, false, 500, 500));
    EXPECT_TRUE(JumpReached(true, false, 500, 501));

    // The code is twice the first argument plus the flag: 1 * 2 + 1 = 3.
    EXPECT_EQ(FindSegmentCode(0, false), 0u);
    EXPECT_EQ(FindSegmentCode(0, true), 1u);
    EXPECT_EQ(FindSegmentCode(1, false), 2u);
    EXPECT_EQ(FindSegmentCode(1, true), 3u);
}
