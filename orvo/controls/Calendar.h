#pragma once
/**
 * The month calendar of the time-search panel: a month grid from 1900 to 3000
 * with month buttons, a month combo and a year spin; a click picks a day, the
 * recording days are coloured, and every change is posted to the parent's
 * parent (the main window) as WM_CALENDAR_CHANGED. It opens on the PC's local
 * date (the replaceable clock).
 *
 * The child ids lie above 65535, so their commands arrive cut to 16 bits
 * (3393, 3394, 3397); the spin's scroll is matched on its full id.
 * GUI thread only.
 */
#include <cstdint>
#include <vector>

#include "platform/ui/CButton.h"
#include "platform/ui/CComboBox.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CFont.h"
#include "platform/ui/CSpinButtonCtrl.h"

class Calendar : public CWnd {
public:
    Calendar();
    ~Calendar() override;

    static constexpr UINT kWindowId = 200000, kPrevId = 200001, kNextId = 200002,
                          kYearEditId = 200003, kYearSpinId = 200004, kMonthComboId = 200005;
    static constexpr int kWidth = 225, kHeight = 167;

    /** Creates the hidden calendar at topLeft (parent client coordinates). */
    BOOL Create(const POINT& topLeft, CWnd* pParent);
    /** Replaces the marks with a copy of monthCount month masks (bit d - 1 = day d) from
     *  firstYear / firstMonth; a count of 0 or less clears them. Returns monthCount. */
    int SetMarkedDays(const uint32_t* monthMasks, int monthCount, int firstYear, int firstMonth);
    /** The day of the selected cell in the shown month (it may lie outside the month), with
     *  the year and month; -1 without writing when the click lies right of the grid. */
    int GetClickedDate(int* year, int* month, int* day) const;

    int GetYear() const { return m_year; }
    int GetMonth() const { return m_month; }
    bool IsDayMarked(int day) const;

    DECLARE_MESSAGE_MAP()

protected:
    void OnPaint();
    void OnLButtonDown(UINT flags, CPoint point);
    void OnPrevMonth();
    void OnNextMonth();
    void OnMonthSelChange();
    void OnVScroll(UINT code, UINT pos, CWnd* bar);

private:
    void ShowMonth(int year, int month);
    void RedrawGrid();
    void PostChanged();
    int FirstWeekday() const;

    int m_year = 1900, m_month = 1, m_today = 1;
    int m_postedYear = 0, m_postedMonth = 0, m_postedDay = 0;
    CButton m_prevButton, m_nextButton;
    CEdit m_yearEdit;
    CSpinButtonCtrl m_yearSpin;
    CComboBox m_monthCombo;
    std::vector<uint32_t> m_monthMasks;
    int m_firstMonth = 0, m_firstYear = 0;
    CWnd* m_owner = nullptr;
    CPoint m_clickPoint;
    CString m_weekdayNames[7];
    CFont m_weekdayFont;
};
