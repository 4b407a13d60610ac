#pragma once
/**
 * The two device-SDK records that the engine's device tree keeps: the SDK's
 * date-and-time record and the device description of a login. Both come from
 * the DVR library's public header; the engine keeps the description whole and
 * does not look inside.
 */
#include "halbrek/HalbrekTypes.h"

static_assert(sizeof(_zr_time_) == 8);
static_assert(sizeof(_sorvane_deviceinfo) == 296);
