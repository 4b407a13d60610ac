#pragma once
/**
 * Date-time picker over QDateTimeEdit: a date field with a drop-down calendar,
 * or up-down arrows with DTS_UPDOWN (DTS_TIMEFORMAT shows the time of day).
 * SetRange bounds what can be chosen; SetTime outside the range is refused.
 * A change by the operator sends DTN_DATETIMECHANGE. GUI thread only.
 */
#include "CWnd.h"

constexpr DWORD DTS_UPDOWN = 0x1, DTS_SHOWNONE = 0x2, DTS_SHORTDATEFORMAT = 0x0,
                DTS_LONGDATEFORMAT = 0x4, DTS_TIMEFORMAT = 0x9;
constexpr UINT DTN_DATETIMECHANGE = static_cast<UINT>(-759), DTN_DROPDOWN = static_cast<UINT>(-754),
               DTN_CLOSEUP = static_cast<UINT>(-753);
constexpr DWORD GDT_VALID = 0, GDT_NONE = 1, GDTR_MIN = 0x1, GDTR_MAX = 0x2;

/** Date and time as the date-time control gives it (local calendar fields). */
struct SYSTEMTIME {
    WORD wYear = 1970, wMonth = 1, wDayOfWeek = 4, wDay = 1, wHour = 0, wMinute = 0, wSecond = 0,
         wMilliseconds = 0;
};

class QWidget;

class CDateTimeCtrl : public CWnd {
public:
    /** FALSE (nothing changes) for an invalid date or one outside the range. */
    BOOL SetTime(const SYSTEMTIME* time);
    DWORD GetTime(SYSTEMTIME* time) const;
    BOOL SetFormat(const char* format);
    /** The earliest and latest values that can be chosen (null: no bound on that side). */
    BOOL SetRange(const SYSTEMTIME* minRange, const SYSTEMTIME* maxRange);
    /** GDTR_MIN and GDTR_MAX for the bounds set; fills the ones given. */
    DWORD GetRange(SYSTEMTIME* minRange, SYSTEMTIME* maxRange) const;
    /** Opens the drop-down calendar as a click on the arrow would (FALSE with DTS_UPDOWN). */
    BOOL ShowDropDown();
    /** The drop-down calendar's window (null with DTS_UPDOWN or before it first opened). */
    QWidget* DropDownWidget() const;
    void SyncWidget() override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    /** Sets the calendar up (make: create it first when it is not there yet). */
    void PrepareCalendar(bool make);
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
    bool m_hasMin = false, m_hasMax = false;
};
