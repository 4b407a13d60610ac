/*
 * Drives a real tip window through its messages and a test clock, and checks when it becomes free
 * again. The fixture creates a new dialog for each test; the tests add messages, show the tip in
 * mode 0 or 1, let time pass and read the state back through the getters. In mode 0 the tip frees
 * itself ten seconds after the last show or when it is closed. In mode 1 it stays up, and closing
 * it hides the window but keeps owner and text.
 */
#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>
#include <regex>

#include "UiTestSupport.h"
#include "orvo/controls/CAlarmTipDlg.h"
#include "os/Clock.h"

using namespace platform::ui;
using platform::os::TestClock;

namespace {

class AlarmTip : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(tip.Create(CAlarmTipDlg::IDD, nullptr));
    }
    void TearDown() override { tip.DestroyWindow(); }
    // Advances the clock first and pumps the queue afterwards, so that a timer that has come due
    // is handled before the caller's next check.
    void Pass(int64_t ms) {
        TestClock::Advance(ms);
        ProcessPendingMessages();
    }
    // All three conditions must hold: a tip closed in mode 1 is hidden too, but keeps its owner
    // and text and so is not free.
    bool IsFree() {
        return !tip.IsWindowVisible() && tip.GetOwner() == -1 && tip.GetText().empty();
    }
    CAlarmTipDlg tip{nullptr};
};

TEST_F(AlarmTip, StartsFreeAsAHiddenTopMostToolWindow) {
    EXPECT_TRUE(IsFree());
    // Comparing the masked value with both bits demands both; a plain non-zero test would pass
    // with one of them.
    EXPECT_EQ(tip.GetExStyle() & (WS_EX_TOOLWINDOW | WS_EX_TOPMOST),
              WS_EX_TOOLWINDOW | WS_EX_TOPMOST);
    EXPECT_EQ(tip.GetWindowTextString(), "Prompt");
    CWnd* unused = tip.GetDlgItem(IDC_ALARM_TIP_CHECK);
    ASSERT_NE(unused, nullptr);
    EXPECT_FALSE(unused->IsWindowVisible());
}

TEST_F(AlarmTip, FreesItselfTenSecondsAfterTheLastShow) {
    tip.AddMessage("disk error");
    tip.ShowTip(7, 0);
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(tip.GetTimerFlags(), CAlarmTipDlg::kTimerRunning);
    // The clock also moves by the real time the test takes: steps keep a second apart
    // from the time-out.
    Pass(6000);
    tip.AddMessage("disk full");
    tip.ShowTip(7, 0); // restarts the time-out
    // Twelve seconds after the first show but six after the second: without the restart the tip
    // would be gone here.
    Pass(6000);
    EXPECT_TRUE(tip.IsWindowVisible());
    EXPECT_EQ(tip.GetOwner(), 7);
    // Nine seconds after the second show, still inside the time-out; the two seconds that follow
    // bring it to eleven.
    Pass(3000);
    EXPECT_TRUE(tip.IsWindowVisible());
    Pass(2000);
    EXPECT_TRUE(IsFree());
    EXPECT_EQ(tip.GetTimerFlags(), 0u);
    // The next message starts a fresh list.
    tip.AddMessage("again");
    // Several messages are separated by line breaks, so a break here would mean that the old texts
    // had survived.
    EXPECT_EQ(tip.GetText().find("\n"), CString::npos);
}

TEST_F(AlarmTip, NoLeftOverTimeOutHidesALaterStayingTip) {
    struct Case {
        const char* name;
        bool closeFirst;
    };
    // Both cases leave a mode 0 time-out with about eight seconds to run, then end it in different
    // ways: by closing, or by showing again in mode 1.
    for (const Case c : {Case{"closed", true}, Case{"switched to mode 1", false}}) {
        SCOPED_TRACE(c.name);
        tip.ShowTip(3, 0);
        Pass(2000);
        if (c.closeFirst) {
            tip.SendMessage(WM_CLOSE);
            EXPECT_TRUE(IsFree());
            EXPECT_EQ(tip.GetTimerFlags(), 0u);
        }
        tip.AddMessage("stays");
        tip.ShowTip(3, 1);
        EXPECT_EQ(tip.GetTimerFlags(), 0u);
        // Long enough for the eight seconds left over and for a full new time-out as well.
        Pass(20000);
        EXPECT_TRUE(tip.IsWindowVisible());
        EXPECT_EQ(tip.GetOwner(), 3);
        tip.SendMessage(WM_CLOSE); // mode 1: hidden, owner and text kept
        EXPECT_FALSE(tip.IsWindowVisible());
        EXPECT_EQ(tip.GetOwner(), 3);
        EXPECT_FALSE(tip.GetText().empty());
        EXPECT_TRUE(tip.IsWindow()); // closing never destroys it
        // Mode 0 again, so that the time-out clears owner and text and the next case starts from a
        // free tip.
        tip.ShowTip(3, 0);
        Pass(10000);
        ASSERT_TRUE(IsFree());
    }
}

TEST_F(AlarmTip, NewestMessageFirstEachStampedWithLocalTime) {
    // A zone eight hours from UTC, so that a UTC stamp could not pass for local time.
    const char* zone = getenv("TZ");
    // Copied because the pointer from getenv may no longer be valid once setenv has changed the
    // variable.
    const std::string oldZone = zone ? zone : "";
    setenv("TZ", "CST-8", 1);
    tzset();
    // Whole seconds, like the stamps, so a message added within the same second still satisfies
    // both bounds.
    const time_t before = static_cast<time_t>(platform::os::UtcMicros() / 1000000);
    tip.AddMessage("one");
    tip.AddMessage("two");
    tip.AddMessage("three");
    const time_t after = static_cast<time_t>(platform::os::UtcMicros() / 1000000);
    const std::string text = tip.GetText();
    const std::regex block(R"((\d{4})-(\d\d)-(\d\d) (\d\d):(\d\d):(\d\d)\t(\w+))");
    const std::regex whole(R"(([^\n]+)\n\n([^\n]+)\n\n([^\n]+))");
    std::smatch m;
    ASSERT_TRUE(std::regex_match(text, m, whole)) << text;
    const char* order[] = {"three", "two", "one"};
    for (int i = 0; i < 3; ++i) {
        std::smatch b;
        const std::string line = m[i + 1].str();
        ASSERT_TRUE(std::regex_match(line, b, block)) << line;
        EXPECT_EQ(b[7].str(), order[i]);
        // The stamp is local time: read back as local time it lies within the test.
        tm local{};
        // The tm structure counts years from 1900 and months from 0, so March 2024 is stored as
        // 124 and 2.
        local.tm_year = std::stoi(b[1].str()) - 1900;
        local.tm_mon = std::stoi(b[2].str()) - 1;
        local.tm_mday = std::stoi(b[3].str());
        local.tm_hour = std::stoi(b[4].str());
        local.tm_min = std::stoi(b[5].str());
        local.tm_sec = std::stoi(b[6].str());
        // A negative value lets mktime work out for itself whether summer time applies.
        local.tm_isdst = -1;
        const time_t at = mktime(&local);
        EXPECT_GE(at, before);
        EXPECT_LE(at, after);
    }
    if (zone)
        setenv("TZ", oldZone.c_str(), 1);
    else
        unsetenv("TZ");
    tzset();
}

} // namespace
