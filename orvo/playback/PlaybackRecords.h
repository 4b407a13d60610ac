#pragma once
/**
 * The records that the playback panels and the main window's playback share.
 * The bus records themselves are the engine's (orvo/engine/BusMessages.h);
 * here they get the names the panels speak, plus the bar's control codes, the
 * record-type bits of event searches, the seek-range question the bar asks
 * the main window and the recording days of a device. Plain data; any thread.
 */
#include "orvo/engine/BusMessages.h"

#include <cstdint>
#include <vector>

/** One found recording span (BUS_MSG_FIND_TIME), by both of its names. */
using RecordTimeItem = RecTimeEntry;
using RecordSegmentItem = RecTimeEntry;
/** One found file (BUS_MSG_FIND_FILE); fileWord1 nonzero = locked. */
using RecordFileItem = RecFileEntry;
/** One found event (BUS_MSG_FIND_EVENT); eventWord holds its RecordTypeMask bits. */
using RecordEventItem = RecEventEntry;
/** The request of the file, event and time searches and its channel pairs. */
using PlaybackSearchRequest = RecordSearchRequest;
using PlaybackChannelRef = RecordSearchRequest::Pair;

/** Record-type bits of an event search and of every found event. */
enum RecordTypeMask : uint32_t {
    RECORD_TYPE_MANUAL = 0x1,
    RECORD_TYPE_SCHEDULE = 0x2,
    RECORD_TYPE_MOTION = 0x4,
    RECORD_TYPE_SENSOR = 0x8,
    RECORD_TYPE_BEHAVIOUR = 0x10,
    RECORD_TYPE_RF = 0x20,
    RECORD_TYPE_REGION_COVER = 0x40,
    RECORD_TYPE_PIR = 0x80,
    RECORD_TYPE_VIDEO_LOSS = 0x100,
};

/** The code word of BUS_MSG_PLAYBACK_CONTROL; the worker hands code and value
 *  unchanged to the device layer. */
enum PlaybackControlCode : uint32_t {
    PLAYBACK_CTRL_PAUSE = 0,    ///< value 0
    PLAYBACK_CTRL_FORWARD = 1,  ///< value: forward speed level 4 to 10
    PLAYBACK_CTRL_BACKWARD = 2, ///< value: backward speed level 9 to 11
    PLAYBACK_CTRL_RESUME = 3,   ///< value 0, normal speed
    PLAYBACK_CTRL_STEP = 5,     ///< value 0, one frame
    PLAYBACK_CTRL_SEEK = 10,    ///< value: the wanted time
};

/**
 * The question of WM_PLAYBACK_CHECK_RANGE (sent, lParam its address): does the
 * wanted time lie inside the file that plays at the reference time? The main
 * window answers in result: 1 after that file's end, -1 before its start, 0
 * inside (or no such file).
 */
struct PlaybackRangeCheck {
    int32_t result = 0;
    int64_t reference = 0; ///< the bar's jump reference (the time now playing)
    int64_t wanted = 0;    ///< where the operator wants to seek
};
using PlaybackRangeQuery = PlaybackRangeCheck;

/** One recording day as the search worker lists it: one BusWord per day,
 *  day in bits 0-7, month (1 to 12) in bits 8-15, year in bits 16-31. */
struct RecordDate {
    uint8_t day = 0;
    uint8_t month = 0;
    uint16_t year = 0;

    static RecordDate FromWord(uint32_t word) {
        return {static_cast<uint8_t>(word & 0xFF), static_cast<uint8_t>((word >> 8) & 0xFF),
                static_cast<uint16_t>(word >> 16)};
    }
    bool operator==(const RecordDate&) const = default;
};
static_assert(sizeof(RecordDate) == 4);

/** The recording days of one device: MonthMasks[k] is the month FirstMonth + k
 *  counted on from FirstYear; bit d - 1 set means day d has recordings. */
struct RecordDateCacheEntry {
    std::vector<uint32_t> MonthMasks;
    uint32_t MonthCount = 0;
    uint32_t FirstYear = 0;
    uint32_t FirstMonth = 0;
    bool operator==(const RecordDateCacheEntry&) const = default;
};
