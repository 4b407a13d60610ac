#pragma once
/**
 * The arithmetic of the month calendar (Calendar): leap years, month lengths,
 * the weekday of the first of a month counted from 1 January 1900, and the
 * grid of 30 x 19 pixel day cells from y = 50. Pure functions; any thread.
 */
#include <cstdint>
#include <optional>

namespace calendar {

constexpr int kCellWidth = 30;
constexpr int kCellHeight = 19;
constexpr int kGridTop = 50;

bool IsLeapYear(int year);
int DaysInMonth(int year, int month);
/** 0 Sunday to 6 Saturday, for years from 1900. */
int WeekdayOfFirst(int year, int month);
/** The day number of the cell at a client point of a month whose first is on weekday w; may
 *  lie outside the month (a blank cell); nothing right of the seventh column. */
std::optional<int> DayAtPoint(int x, int y, int firstWeekday);
/** The top-left corner of the selected cell drawn for a click point. */
void CellCorner(int x, int y, int* left, int* top);
/** The column and row of day d (from 1) of a month whose first is on weekday w. */
void CellOfDay(int day, int firstWeekday, int* column, int* row);
/** Whether day d of year / month is marked by masks of monthCount months from
 *  firstYear / firstMonth (bit d - 1 of each month's mask). */
bool IsMarked(const uint32_t* masks, int monthCount, int firstYear, int firstMonth, int year,
              int month, int day);

} // namespace calendar
