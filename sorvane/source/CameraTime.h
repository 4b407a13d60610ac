#pragma once
/**
 * Time conversions of the camera adapter. The camera's search entries and
 * seek times are local calendar fields; B is the local time-zone bias in
 * minutes (UTC = local time + B).
 */
#include <cstdint>
#include <ctime>

#include "halbrek/HalbrekTypes.h"

namespace sorvane {

/** The bias B of the local time zone now, minutes. */
int32_t TimeZoneBiasMinutes();

/** Six calendar fields: full year, month 1-12, day, hour, minute, second. */
struct CalendarFields {
    uint32_t year, month, day, hour, minute, second;
};

/** A requested time -> the start fields of a camera entry (minus B). */
CalendarFields EntryKeyFromTime(const _zr_time_& time);
/** The fields of a camera entry -> the time written to a search result (plus B). */
_zr_time_ TimeFromEntryFields(const CalendarFields& fields);
/** Seconds shown as local calendar fields, as _zr_time_ (month 0-11, years since 1900). */
_zr_time_ LocalTimeRecord(int64_t seconds);

} // namespace sorvane
