// Pictures of the test host dialog of the controls of the later views: all of
// them at rest (the scroll bar's thumb hot, a time line of four channels, a
// 4 x 4 combo grid, a 3-group check grid, the calendar with marks and a picked
// day), then the schedule bar during an add drag and during an erase drag.
#include "ViewControlsScreens.h"

#include <QApplication>

#include <ctime>

#include "CViewControlsHostDlg.h"
#include "ScreenShots.h"
#include "os/OsHelpers.h"
#include "platform/ui/ModalHook.h"

using namespace platform::ui;

namespace {
using testing_support::Settle;

uint32_t At(int hour, int minute) {
    struct tm f = {};
    f.tm_year = 114, f.tm_mon = 0, f.tm_mday = 23, f.tm_hour = hour, f.tm_min = minute;
    return static_cast<uint32_t>(CalendarToSeconds(f));
}

void Fill(CViewControlsHostDlg& dlg) {
    const RecTimeEntry spans[] = {
        {1, 0, At(0, 0), At(6, 30)},    {1, 0, At(8, 0), At(12, 0)},
        {1, 0, At(18, 15), At(23, 59)}, {1, 1, At(2, 0), At(3, 0)},
        {1, 1, At(9, 40), At(17, 20)},  {1, 2, At(0, 0), At(23, 59)},
        {1, 3, At(12, 0), At(12, 40)},  {1, 3, At(13, 0), At(14, 10)},
        {1, 3, At(21, 0), At(22, 0)},
    };
    dlg.m_timeLine.SetRecordSegments(spans, static_cast<int>(std::size(spans)));
    DvrDaySchedule day;
    for (int h = 8; h < 12; ++h)
        day.hours[h] = schedule::kMinuteBits;
    day.hours[12] = (uint64_t{1} << 30) - 1;
    for (int h = 18; h < 22; ++h)
        day.hours[h] = schedule::kMinuteBits;
    dlg.m_schedule.SetDaySchedule(day);
    const int masks[] = {15, 5, 8};
    for (int g = 0; g < 3; ++g)
        dlg.m_checks.SetRowMask(g, masks[g]);
    const uint32_t marks = 1u << 2 | 1u << 3 | 1u << 9 | 1u << 16 | 1u << 20 | 1u << 27;
    dlg.m_calendar.SetMarkedDays(&marks, 1, dlg.m_calendar.GetYear(), dlg.m_calendar.GetMonth());
    dlg.m_calendar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(95, 93)); // third row
    dlg.m_owner.SetScrollPos(SB_VERT, 120);
    dlg.m_owner.Invalidate();
    dlg.m_scrollBar.UpdateThumb();
    const int thumb = dlg.m_scrollBar.GetThumbTop() + 17;
    dlg.m_scrollBar.SendMessage(WM_MOUSEMOVE, 0, MAKELPARAM(8, thumb));
}

} // namespace

void ShootViewControls(testing_support::ScreenFiles& screens) {
    CViewControlsHostDlg dlg;
    SetModalHook([&](ModalRequest& r) -> std::optional<int> {
        if (r.window != &dlg)
            return IDOK;
        Fill(dlg);
        Settle();
        screens.Save(dlg.GrabImage(), "view-controls");
        screens.SaveScreen("view-controls-screen");
        CWnd::ReleaseCapture();

        CStaticBar& bar = dlg.m_schedule;
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(210, 10)); // 13:00
        bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(281, 10));   // to 17:30
        screens.Save(dlg.GrabImage(), "view-controls-schedule-add");
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(281, 10));
        Settle();

        dlg.CheckDlgButton(IDC_HOST_ERASE, 1);
        bar.EraseMode = 1;
        dlg.GrabImage();
        bar.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(150, 10)); // 09:15
        bar.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, MAKELPARAM(230, 10));   // to 14:15
        screens.Save(dlg.GrabImage(), "view-controls-schedule-erase");
        bar.SendMessage(WM_LBUTTONUP, 0, MAKELPARAM(230, 10));
        Settle();
        screens.Save(dlg.GrabImage(), "view-controls-schedule-after");
        return IDOK;
    });
    dlg.DoModal();
    SetModalHook({});
}
