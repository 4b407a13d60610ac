#pragma once
/**
 * The two device-SDK records that the engine's device tree keeps: the SDK's
 * date-and-time record and the device description of a login.
 *
 * They belong to the DVR library's public header (halbrek/HalbrekTypes.h).
 * Where that header is present it is used; otherwise they are declared here
 * with the same names, sizes and layout, so the engine builds on its own.
 */
#include <cstdint>

#if __has_include("include/halbrek/HalbrekTypes.h")
#include "include/halbrek/HalbrekTypes.h"
#else

/** Date and time as the devices carry it. 8 bytes, in this order. */
struct _zr_time_ {
    uint8_t second;
    uint8_t minute;
    uint8_t hour;
    uint8_t unused;
    uint8_t day;   ///< of the month, 1-31
    uint8_t month; ///< 0 for January
    uint16_t year; ///< years since 1900
};

/** The device description of a login (channel and alarm counts, device
 *  texts); the engine keeps it whole and does not look inside. */
struct _sorvane_deviceinfo {
    uint8_t bytes[296];
};

#endif

static_assert(sizeof(_zr_time_) == 8);
static_assert(sizeof(_sorvane_deviceinfo) == 296);
