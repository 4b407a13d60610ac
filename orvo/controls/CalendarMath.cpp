/*
 * Converts between dates, grid cells and pixels for the calendar, on a week that starts with
 * Sunday in the first column.
 */
#include "CalendarMath.h"

namespace calendar {

bool IsLeapYear(int year) {
    return (year % 4 == 0 && year % 100 != 0) || year % 400 == 0;
}

int DaysInMonth(int year, int month) {
    switch (month) {
    case 4:
    case 6:
    case 9:
    case 11:
        return 30;
    case 2:
        return IsLeapYear(year) ? 29 : 28;
    default:
        return 31;
    }
}

int WeekdayOfFirst(int year, int month) {
    long days = 0;
    for (int y = 1900; y < year; ++y)
        days += IsLeapYear(y) ? 366 : 365;
    for (int m = 1; m < month; ++m)
        days += DaysInMonth(year, m);
    // 1 January 1900 was a Monday, hence the + 1. For March 1900, 31 + 28 = 59 days give 60 % 7 =
    // 4, Thursday.
    return static_cast<int>((days + 1) % 7);
}

std::optional<int> DayAtPoint(int x, int y, int w) {
    const int row = (y - kGridTop) / kCellHeight + 1;
    const int column = x / kCellWidth + 1;
    if (column > 7)
        return std::nullopt;
    if (row == 1)
        return column - w;
    return 7 - w + column + (row - 2) * 7;
}

void CellCorner(int x, int y, int* left, int* top) {
    *left = x - x % kCellWidth;
    *top = (y - kGridTop) - (y - kGridTop) % kCellHeight + kGridTop - 1;
}

void CellOfDay(int day, int w, int* column, int* row) {
    *column = (w + day - 1) % 7;
    *row = (w + day - 1) / 7;
}

bool IsMarked(const uint32_t* masks, int monthCount, int firstYear, int firstMonth, int year,
              int month, int day) {
    // The upper day limit guards the shift, at most 31 for a 32-bit mask; it does not check the
    // month's length.
    if (!masks || day < 1 || day > 32)
        return false;
    // Months from the first mask: February 2024 against November 2023 gives 12 + 2 - 11 = 3, the
    // fourth mask.
    const long k = (static_cast<long>(year) - firstYear) * 12 + month - firstMonth;
    if (k < 0 || k >= monthCount)
        return false;
    return (masks[k] >> (day - 1)) & 1;
}

} // namespace calendar
