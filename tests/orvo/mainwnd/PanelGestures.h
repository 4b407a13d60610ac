#pragma once
// The operator's gestures on the main window's playback panels, as the tests
// make them: ticks in the channel tree, clicks on the calendar's month buttons
// and days, the record-type boxes, the time line's start picker, and what the
// panels show back (the calendar's marked days, the time line's rows).
#include "orvo/controls/Calendar.h"
#include "orvo/controls/CalendarMath.h"
#include "orvo/playback/CSearchItemDlg.h"
#include "orvo/playback/CSearchMainDlg.h"
#include "orvo/playback/CSearchSelChannel.h"
#include "orvo/playback/CSearchTimeDlg.h"
#include "platform/os/OsHelpers.h"
#include "platform/ui/CDateTimeCtrl.h"

#include <QTreeWidgetItem>
#include <QWidget>

#include <functional>
#include <vector>

namespace mainwnd_tests {

/** Every item of the channel tree below first (and its siblings), depth first. */
inline void ForEachTreeItem(CTreeCtrl& t, HTREEITEM first,
                            const std::function<void(HTREEITEM)>& f) {
    for (HTREEITEM i = first; i; i = t.GetNextSiblingItem(i)) {
        f(i);
        ForEachTreeItem(t, t.GetChildItem(i), f);
    }
}
inline bool HasTickBox(HTREEITEM item) {
    return item->data(0, Qt::CheckStateRole).isValid();
}
/** The tree item of a channel (the channels carry a tick box and their channel id). */
inline HTREEITEM ChannelItem(CSearchSelChannel& panel, uint32_t channelId) {
    HTREEITEM found = nullptr;
    CTreeCtrl& t = panel.Tree();
    ForEachTreeItem(t, t.GetRootItem(), [&](HTREEITEM i) {
        if (!found && HasTickBox(i) && t.GetItemData(i) == channelId)
            found = i;
    });
    return found;
}
/** Clear from the menu of every device that has ticked channels. */
inline void ClearTicks(CSearchSelChannel& panel) {
    CTreeCtrl& t = panel.Tree();
    std::vector<HTREEITEM> devices;
    ForEachTreeItem(t, t.GetRootItem(), [&](HTREEITEM i) {
        if (HasTickBox(i) && t.GetCheck(i) &&
            (devices.empty() || devices.back() != t.GetParentItem(i)))
            devices.push_back(t.GetParentItem(i));
    });
    for (HTREEITEM device : devices) {
        t.SelectItem(device);
        panel.SendMessage(WM_COMMAND, ID_SEARCH_TREE_CLEAR, 0);
    }
}
/** Clicks on the tick boxes of the channels, in that order, after clearing the ticks;
 *  false when a channel is not in the tree. */
inline bool TickChannels(CSearchSelChannel& panel, const std::vector<uint32_t>& channelIds) {
    ClearTicks(panel);
    CTreeCtrl& t = panel.Tree();
    for (uint32_t id : channelIds) {
        const HTREEITEM item = ChannelItem(panel, id);
        if (!item)
            return false;
        t.SetCheck(item, !t.GetCheck(item)); // the tree toggles, then reports the click
        panel.ItemClicked(item, true);
    }
    return true;
}
/** The boxes of channels of several devices ticked at once: a state that the panel's
 *  one-device rule never lets clicks make, for the main window's own refusal. */
inline bool TickAcrossDevices(CSearchSelChannel& panel, const std::vector<uint32_t>& channelIds) {
    ClearTicks(panel);
    for (uint32_t id : channelIds) {
        const HTREEITEM item = ChannelItem(panel, id);
        if (!item)
            return false;
        panel.Tree().SetCheck(item, TRUE);
    }
    return true;
}
/** A click on the device's line of the tree (not on a box); false without that device. */
inline bool ClickDevice(CSearchSelChannel& panel, uint32_t deviceNodeId) {
    const HTREEITEM item = panel.FindItem(deviceNodeId);
    if (!item)
        return false;
    panel.ItemClicked(item, false);
    return true;
}

/** The month buttons of the calendar until it shows year / month. */
inline void ShowCalendarMonth(Calendar& c, int year, int month) {
    const int want = year * 12 + month - 1;
    for (int now = c.GetYear() * 12 + c.GetMonth() - 1; now != want;
         now = c.GetYear() * 12 + c.GetMonth() - 1)
        c.GetDlgItem(static_cast<int>(now < want ? Calendar::kNextId : Calendar::kPrevId))
            ->SendMessage(BM_CLICK);
}
/** A click on the cell of day d of the month shown. */
inline void ClickCalendarDay(Calendar& c, int day) {
    int column = 0, row = 0;
    calendar::CellOfDay(day, calendar::WeekdayOfFirst(c.GetYear(), c.GetMonth()), &column, &row);
    c.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON,
                  MAKELPARAM(column * calendar::kCellWidth + calendar::kCellWidth / 2,
                             calendar::kGridTop + row * calendar::kCellHeight + 9));
}
/** The day of the device's clock that holds time (bus seconds), picked on the calendar. */
inline void ChooseDay(CSearchTimeDlg& panel, uint32_t time) {
    struct tm f {};
    SecondsToCalendar(time, &f);
    ShowCalendarMonth(panel.MonthCalendar(), f.tm_year + 1900, f.tm_mon + 1);
    ClickCalendarDay(panel.MonthCalendar(), f.tm_mday);
}
/** No valid day: the 1st picked, then the next month, where that cell lies before the 1st. */
inline void LeaveNoDay(CSearchTimeDlg& panel) {
    Calendar& c = panel.MonthCalendar();
    auto next = [](int y, int m) {
        return m == 12 ? calendar::WeekdayOfFirst(y + 1, 1) : calendar::WeekdayOfFirst(y, m + 1);
    };
    while (next(c.GetYear(), c.GetMonth()) <= calendar::WeekdayOfFirst(c.GetYear(), c.GetMonth()))
        c.GetDlgItem(static_cast<int>(Calendar::kNextId))->SendMessage(BM_CLICK);
    ClickCalendarDay(c, 1);
    c.GetDlgItem(static_cast<int>(Calendar::kNextId))->SendMessage(BM_CLICK);
}
/** The months from year / month on whose days the calendar marks, as month masks. */
inline std::vector<uint32_t> MarkedMonths(CSearchTimeDlg& panel, int year, int month, int count) {
    Calendar& c = panel.MonthCalendar();
    const int shownYear = c.GetYear(), shownMonth = c.GetMonth();
    std::vector<uint32_t> masks;
    for (int k = 0; k < count; ++k) {
        const int y = year + (month - 1 + k) / 12, m = (month - 1 + k) % 12 + 1;
        ShowCalendarMonth(c, y, m);
        uint32_t mask = 0;
        for (int d = 1; d <= calendar::DaysInMonth(y, m); ++d)
            mask |= c.IsDayMarked(d) ? 1u << (d - 1) : 0u;
        masks.push_back(mask);
    }
    ShowCalendarMonth(c, shownYear, shownMonth);
    return masks;
}

/** The record-type boxes: All, or the kinds of mask (motion 0x4, sensor 0x8, schedule
 *  0x2), as the operator ticks them; 0 leaves every box clear. */
inline void TickRecordTypes(CSearchTimeDlg& panel, uint32_t mask, bool all) {
    auto box = [&](int id) { return static_cast<CButton*>(panel.GetDlgItem(id)); };
    auto set = [&](int id, bool on) {
        if ((box(id)->GetCheck() == BST_CHECKED) != on) {
            box(id)->SetCheck(on ? BST_CHECKED : BST_UNCHECKED);
            panel.SendMessage(WM_COMMAND, MAKEWPARAM(id, BN_CLICKED),
                              reinterpret_cast<LPARAM>(box(id)->m_hWnd));
        }
    };
    set(IDC_TIME_ALL, all);
    set(IDC_TIME_MOTION, (mask & 0x4) != 0);
    set(IDC_TIME_SENSOR, (mask & 0x8) != 0);
    set(IDC_TIME_SCHEDULE, (mask & 0x2) != 0);
    if (!all && !mask)
        set(IDC_TIME_ALL, false);
}

/** The start picker of the time line set to time (the device's clock), as typed in. */
inline void TypeStartTime(CSearchItemDlg& panel, uint32_t time) {
    struct tm f {};
    SecondsToCalendar(time, &f);
    SYSTEMTIME t{};
    t.wYear = static_cast<WORD>(f.tm_year + 1900);
    t.wMonth = static_cast<WORD>(f.tm_mon + 1);
    t.wDay = static_cast<WORD>(f.tm_mday);
    t.wHour = static_cast<WORD>(f.tm_hour);
    t.wMinute = static_cast<WORD>(f.tm_min);
    t.wSecond = static_cast<WORD>(f.tm_sec);
    panel.StartPicker().SetTime(&t);
}
/** The spans the time line shows, over all its rows. */
inline uint32_t ShownSpans(CSearchItemDlg& panel) {
    uint32_t n = 0;
    for (int row = 0; row < panel.TimeLine().GetRowCount(); ++row)
        n += panel.TimeLine().GetSpanCount(row);
    return n;
}

/** Whether a child of a panel is shown (its own flag, whatever its parent's). */
inline bool ChildShown(CWnd& panel, int id) {
    return !panel.GetDlgItem(id)->GetQWidget()->isHidden();
}

} // namespace mainwnd_tests
