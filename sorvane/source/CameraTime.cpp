/*
 * Converts between requested times, camera entry fields and seconds by shifting them with the
 * local zone bias. EntryKeyFromTime and TimeFromEntryFields apply it in opposite directions. The
 * bias is that of the present moment, even for dates under another daylight-saving offset.
 */
#include "CameraTime.h"

namespace sorvane {

int32_t TimeZoneBiasMinutes() {
    const time_t now = time(nullptr);
    struct tm local {};
    localtime_r(&now, &local);
    // tm_gmtoff counts seconds east of UTC, hence the sign: UTC+2 gives 7200 and a bias of -120.
    return static_cast<int32_t>(-local.tm_gmtoff / 60);
}

namespace {
CalendarFields FieldsOf(time_t t) {
    struct tm tm {};
    localtime_r(&t, &tm);
    return {uint32_t(tm.tm_year + 1900), uint32_t(tm.tm_mon + 1), uint32_t(tm.tm_mday),
            uint32_t(tm.tm_hour),        uint32_t(tm.tm_min),     uint32_t(tm.tm_sec)};
}
} // namespace

CalendarFields EntryKeyFromTime(const _zr_time_& time) {
    struct tm tm {};
    tm.tm_year = time.year;
    tm.tm_mon = time.month;
    tm.tm_mday = time.day;
    tm.tm_hour = time.hour;
    tm.tm_min = time.minute;
    tm.tm_sec = time.second;
    tm.tm_isdst = -1;
    // At UTC+2, 10:00 becomes 12:00, as subtracting -7200 adds two hours; TimeFromEntryFields
    // turns 12:00 back into 10:00.
    const time_t t = mktime(&tm) - int64_t(TimeZoneBiasMinutes()) * 60;
    return FieldsOf(t);
}

_zr_time_ LocalTimeRecord(int64_t seconds) {
    const time_t t = static_cast<time_t>(seconds);
    struct tm tm {};
    localtime_r(&t, &tm);
    _zr_time_ out{};
    out.second = uint8_t(tm.tm_sec);
    out.minute = uint8_t(tm.tm_min);
    out.hour = uint8_t(tm.tm_hour);
    out.day = uint8_t(tm.tm_mday);
    out.month = uint8_t(tm.tm_mon);
    out.year = uint16_t(tm.tm_year);
    return out;
}

_zr_time_ TimeFromEntryFields(const CalendarFields& f) {
    struct tm tm {};
    tm.tm_year = int(f.year) - 1900;
    tm.tm_mon = int(f.month) - 1;
    tm.tm_mday = int(f.day);
    tm.tm_hour = int(f.hour);
    tm.tm_min = int(f.minute);
    tm.tm_sec = int(f.second);
    tm.tm_isdst = -1;
    return LocalTimeRecord(int64_t(mktime(&tm)) + int64_t(TimeZoneBiasMinutes()) * 60);
}

} // namespace sorvane
