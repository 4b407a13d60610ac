// The engine's seconds (wall-clock seconds since 1970 with no time-zone
// shift) to and from the SDK's _zr_time_ record.
#include "CDeviceTreeManager.h"

#include <ctime>
#include <limits>

void CDeviceTreeManager::SecondsToTimeRecord(uint32_t seconds, _zr_time_* out) {
    if (!out)
        return;
    struct tm fields {};
    SecondsToCalendar(static_cast<int64_t>(seconds), &fields);
    out->second = static_cast<uint8_t>(fields.tm_sec);
    out->minute = static_cast<uint8_t>(fields.tm_min);
    out->hour = static_cast<uint8_t>(fields.tm_hour);
    out->day = static_cast<uint8_t>(fields.tm_mday);
    out->month = static_cast<uint8_t>(fields.tm_mon);
    out->year = static_cast<uint16_t>(fields.tm_year);
}

uint32_t CDeviceTreeManager::TimeRecordToSeconds(const _zr_time_& record) {
    struct tm fields {};
    fields.tm_sec = record.second;
    fields.tm_min = record.minute;
    fields.tm_hour = record.hour;
    fields.tm_mday = record.day;
    fields.tm_mon = record.month;
    fields.tm_year = record.year;
    const int64_t seconds = CalendarToSeconds(fields);
    // Outside the u32 range the count is clamped rather than wrapped.
    if (seconds < 0)
        return 0;
    if (seconds > std::numeric_limits<uint32_t>::max())
        return std::numeric_limits<uint32_t>::max();
    return static_cast<uint32_t>(seconds);
}
