#pragma once
/**
 * Public records of the DVR library's record searches: record files, events,
 * recorded spans and device log entries, and the results of every find-next
 * call. Fixed-width fields only; each record has the size it has in the
 * caller's buffer (static_assert below).
 */
#include "halbrek/HalbrekTypes.h"

#include <cstddef>
#include <cstdint>

/** Result of every find-next call (also the calling thread's last error for dates). */
enum SearchResult : int32_t {
    kSearchEntry = 85,    // an entry was written to the caller's record
    kSearchNothing = 86,  // the search found nothing
    kSearchNoMore = 87,   // no more entries
    kSearchNoHandle = 88, // no search with this handle
};

/** A record file of a channel; the two keys identify it on the device. */
struct _sorvane_rec_file {
    uint32_t channel;
    uint32_t locked; // 1 when bit 31 of flags is set
    _zr_time_ start;
    _zr_time_ end;
    uint32_t flags;    // the device's file flag word (bit 31 locked)
    uint32_t fileKey2; // the device's 16-bit value at offset 6 of its file item
    uint32_t fileKey1; // the device's 16-bit value at offset 4 of its file item
};
static_assert(sizeof(_sorvane_rec_file) == 36);
static_assert(offsetof(_sorvane_rec_file, flags) == 24);

/** A recording event (kind bits 1, 2, 4, 8). */
struct _sorvane_rec_event {
    uint32_t channel;
    _zr_time_ start;
    _zr_time_ end;
    uint32_t kind;
};
static_assert(sizeof(_sorvane_rec_event) == 24);

/** A recorded span of a channel. */
struct _sorvane_rec_time {
    uint32_t channel;
    _zr_time_ start;
    _zr_time_ end;
};
static_assert(sizeof(_sorvane_rec_time) == 20);

/** One entry of the device's log. */
struct _sorvane_log {
    _zr_time_ time;
    uint32_t kind;
    uint32_t zero;
    char text[36]; // NUL-terminated, at most 35 characters
    uint32_t detail;
};
static_assert(sizeof(_sorvane_log) == 56);
static_assert(offsetof(_sorvane_log, detail) == 52);
