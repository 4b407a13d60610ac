// The month calendar: weekday arithmetic from 1900 against the C library,
// leap years, the day of a clicked cell, refused clicks, what is posted to the
// main window and when, month and year paging, the marks, the local date it
// opens on, and the commands of its children cut to 16 bits.
#include <gtest/gtest.h>

#include <QComboBox>

#include <cstdlib>
#include <ctime>

#include "ViewControlsSupport.h"
#include "common/ScopedTimeZone.h"
#include "orvo/controls/Calendar.h"
#include "orvo/controls/CalendarMath.h"
#include "os/Clock.h"

using namespace platform::ui;
using namespace view_controls_test;

namespace {

TEST(CalendarMath, WeekdayOfEveryFirstAgainstTheCLibrary) {
    for (int y = 1900; y <= 2100; ++y) {
        for (int m = 1; m <= 12; ++m) {
            struct tm f = {};
            f.tm_year = y - 1900, f.tm_mon = m - 1, f.tm_mday = 1;
            const time_t t = timegm(&f);
            struct tm back = {};
            gmtime_r(&t, &back);
            ASSERT_EQ(calendar::WeekdayOfFirst(y, m), back.tm_wday) << y << "-" << m;
        }
    }
    struct Case {
        int year, month, days;
    } cases[] = {{2000, 2, 29}, {1900, 2, 28},  {2100, 2, 28}, {2012, 2, 29}, {2011, 2, 28},
                 {2011, 6, 30}, {2011, 12, 31}, {2011, 4, 30}, {2011, 7, 31}};
    for (const auto& c : cases)
        EXPECT_EQ(calendar::DaysInMonth(c.year, c.month), c.days) << c.year << "-" << c.month;
}

TEST(CalendarMath, DayOfAClickedCell) {
    struct Case {
        int x, y, w;
        std::optional<int> day;
    } cases[] = {
        {5, 55, 3, -2},    // first cell of a Wednesday month
        {95, 55, 3, 1},    // its Wednesday
        {185, 55, 3, 4},   // Saturday of the first week
        {5, 75, 3, 5},     // second row
        {155, 131, 3, 31}, // the blank after 30 June 2011
        {209, 131, 3, 32},
        {210, 55, 3, std::nullopt}, // an eighth column
        {300, 100, 0, std::nullopt},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        EXPECT_EQ(calendar::DayAtPoint(c.x, c.y, c.w), c.day);
    }
    int left = 0, top = 0;
    calendar::CellCorner(95, 93, &left, &top);
    EXPECT_EQ(CPoint(left, top), CPoint(90, 87));
}

/** The main window: the panel's parent, which the calendar tells of changes. */
class CalendarTest : public ::testing::Test {
protected:
    void SetUp() override {
        testing_support::EnsureUiApp();
        ASSERT_TRUE(main.CreateEx(0, nullptr, "main", WS_POPUP | WS_VISIBLE,
                                  CRect(20, 20, 400, 300), nullptr, 0));
        ASSERT_TRUE(
            panel.CreateEx(0, nullptr, "", WS_CHILD | WS_VISIBLE, CRect(0, 0, 300, 250), &main, 1));
    }
    void TearDown() override {
        platform::os::TestClock::Reset();
        cal.DestroyWindow();
        panel.DestroyWindow();
        main.DestroyWindow();
    }
    /** Opens the calendar with the clock at a UTC time. */
    void Open(int year, int month, int day, int hour) {
        struct tm f = {};
        f.tm_year = year - 1900, f.tm_mon = month - 1, f.tm_mday = day, f.tm_hour = hour;
        const int64_t target = static_cast<int64_t>(timegm(&f)) * 1000;
        platform::os::TestClock::ShiftUtc(target - platform::os::UtcMillis());
        ASSERT_TRUE(cal.Create(POINT{5, 0}, &panel));
        cal.ShowWindow(SW_SHOW);
    }
    int Posted() {
        ProcessPendingMessages();
        const int n = main.Count(WM_CALENDAR_CHANGED);
        main.got.clear();
        return n;
    }
    void Click(int x, int y) {
        Press(cal, x, y);
        Release(cal, x, y);
    }
    void Button(UINT id) { cal.GetDlgItem(static_cast<int>(id))->SendMessage(BM_CLICK); }
    int ClickedDay() {
        int y = 0, m = 0, d = 0;
        return cal.GetClickedDate(&y, &m, &d) == -1 ? -1 : d;
    }

    CRecorder main;
    CWnd panel;
    Calendar cal;
};

TEST_F(CalendarTest, OpensOnTheLocalDate) {
    {
        testing_support::ScopedTimeZone zone("CST-8"); // eight hours ahead of UTC
        Open(2011, 6, 29, 20);                         // 04:00 on 30 June in the PC's zone
    }
    EXPECT_EQ(cal.GetYear(), 2011);
    EXPECT_EQ(cal.GetMonth(), 6);
    EXPECT_EQ(ClickedDay(), 30);
    Click(135, 135); // 30 June again: already reported
    EXPECT_EQ(Posted(), 0);
}

TEST_F(CalendarTest, ClicksPickDaysOfTheMonthOnly) {
    Open(2011, 6, 10, 12); // June 2011 starts on a Wednesday
    EXPECT_EQ(ClickedDay(), 10);
    struct Case {
        int x, y;
    } refused[] = {{5, 55}, {155, 131}, {215, 93}, {100, 10}};
    for (const auto& c : refused) {
        SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
        Click(c.x, c.y);
        EXPECT_EQ(ClickedDay(), 10);
        EXPECT_EQ(Posted(), 0);
    }
    Click(95, 93); // 15 June
    EXPECT_EQ(ClickedDay(), 15);
    EXPECT_EQ(Posted(), 1);
    Click(100, 100); // the same cell again
    EXPECT_EQ(Posted(), 0);
    const QImage img = cal.GrabImage();
    CPoint inCell(92, 89); // inside the frame, clear of the number
    CRect frame = cal.NonClientInsets();
    EXPECT_EQ(img.pixelColor(inCell.x + frame.left, inCell.y + frame.top), QColor(128, 255, 128));
}

TEST_F(CalendarTest, MonthButtonsPageAcrossTheYearAndAlwaysPost) {
    Open(2011, 12, 5, 12);
    Button(Calendar::kNextId);
    EXPECT_EQ(cal.GetYear(), 2012);
    EXPECT_EQ(cal.GetMonth(), 1);
    EXPECT_EQ(Posted(), 1);
    CString year;
    cal.GetDlgItem(static_cast<int>(Calendar::kYearEditId))->GetWindowText(year);
    EXPECT_EQ(year, "2012");
    auto* combo =
        static_cast<CComboBox*>(cal.GetDlgItem(static_cast<int>(Calendar::kMonthComboId)));
    EXPECT_EQ(combo->GetCurSel(), 0);
    Button(Calendar::kPrevId);
    EXPECT_EQ(cal.GetYear(), 2011);
    EXPECT_EQ(cal.GetMonth(), 12);
    EXPECT_EQ(Posted(), 1);
    Button(Calendar::kPrevId);
    Button(Calendar::kNextId); // back to the month last reported: still posted
    EXPECT_EQ(Posted(), 2);
    // The selected cell keeps its place: the cell of 5 December is 9 January in 2012.
    Button(Calendar::kNextId);
    EXPECT_EQ(ClickedDay(), 9);
}

TEST_F(CalendarTest, MonthComboAndYearSpin) {
    Open(2011, 3, 1, 12);
    auto* combo =
        static_cast<CComboBox*>(cal.GetDlgItem(static_cast<int>(Calendar::kMonthComboId)));
    ASSERT_EQ(combo->GetCount(), 12);
    combo->SetCurSel(2); // the month shown: told nothing new
    cal.SendMessage(WM_COMMAND, MAKEWPARAM(Calendar::kMonthComboId, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(combo->m_hWnd));
    EXPECT_EQ(Posted(), 0);
    combo->SetCurSel(7);
    cal.SendMessage(WM_COMMAND, MAKEWPARAM(Calendar::kMonthComboId, CBN_SELCHANGE),
                    reinterpret_cast<LPARAM>(combo->m_hWnd));
    EXPECT_EQ(cal.GetMonth(), 8);
    EXPECT_EQ(Posted(), 1);

    CWnd* spin = cal.GetDlgItem(static_cast<int>(Calendar::kYearSpinId));
    ASSERT_NE(spin, nullptr);
    Press(*spin, 20, 2); // the upper half raises the year
    Release(*spin, 20, 2);
    EXPECT_EQ(cal.GetYear(), 2012);
    EXPECT_EQ(Posted(), 1);
}

TEST_F(CalendarTest, MarksFollowYearAndMonth) {
    Open(2011, 12, 5, 12);
    const uint32_t masks[] = {1u << 24 | 1u << 0, 1u << 1}; // 25 and 1 December, 2 January
    EXPECT_EQ(cal.SetMarkedDays(masks, 2, 2011, 12), 2);
    EXPECT_TRUE(cal.IsDayMarked(25));
    EXPECT_TRUE(cal.IsDayMarked(1));
    EXPECT_FALSE(cal.IsDayMarked(2));
    Button(Calendar::kNextId);
    EXPECT_TRUE(cal.IsDayMarked(2));
    EXPECT_FALSE(cal.IsDayMarked(25));
    Button(Calendar::kPrevId);
    Button(Calendar::kPrevId); // November 2011
    for (int d = 1; d <= 30; ++d)
        EXPECT_FALSE(cal.IsDayMarked(d)) << d;
    Button(Calendar::kNextId);
    EXPECT_EQ(cal.SetMarkedDays(masks, -3, 2011, 12), -3); // clears, copies nothing
    EXPECT_FALSE(cal.IsDayMarked(25));
    EXPECT_EQ(cal.SetMarkedDays(masks, 0, 2011, 12), 0);
    EXPECT_FALSE(cal.IsDayMarked(1));
}

/** Records the commands of the children as the message map sees them. */
class CCommandCalendar : public Calendar {
public:
    std::vector<std::pair<UINT, UINT>> commands; // id, code
    BOOL OnCommand(WPARAM wParam, LPARAM lParam) override {
        commands.emplace_back(LOWORD(wParam), HIWORD(wParam));
        return Calendar::OnCommand(wParam, lParam);
    }
};

TEST_F(CalendarTest, ChildCommandsArriveCutTo16Bits) {
    CCommandCalendar c;
    ASSERT_TRUE(c.Create(POINT{5, 0}, &panel));
    const int month = c.GetMonth();
    c.commands.clear();
    c.GetDlgItem(static_cast<int>(Calendar::kPrevId))->SendMessage(BM_CLICK);
    c.GetDlgItem(static_cast<int>(Calendar::kNextId))->SendMessage(BM_CLICK);
    auto* combo = static_cast<QComboBox*>(
        c.GetDlgItem(static_cast<int>(Calendar::kMonthComboId))->GetQWidget());
    const int pick = month % 12; // the month after the one shown
    combo->setCurrentIndex(pick);
    Q_EMIT combo->activated(pick); // as the operator's pick
    std::vector<std::pair<UINT, UINT>> picks;
    for (const auto& cmd : c.commands)
        if (cmd.second != EN_CHANGE) // the year edit follows the month buttons
            picks.push_back(cmd);
    EXPECT_EQ(picks, (std::vector<std::pair<UINT, UINT>>{
                         {3393, BN_CLICKED}, {3394, BN_CLICKED}, {3397, CBN_SELCHANGE}}));
    EXPECT_EQ(c.GetMonth(), pick + 1);
    c.DestroyWindow();
}

} // namespace
