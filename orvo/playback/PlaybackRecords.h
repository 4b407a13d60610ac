#pragma once
/**
 * The records that the playback panels and the main window's playback share.
 * The bus records themselves are the engine's (orvo/engine/BusMessages.h);
 * here they get the names the panels speak, plus the bar's control codes, the
 * record-type bits of event searches and the seek-range question the bar asks
 * the main window. Plain data; any thread.
 */
#include "orvo/engine/BusMessages.h"

#include <cstdint>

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
    int64_t reference = 0; ///< the bar's jump reference
    int64_t wanted = 0;
};
using PlaybackRangeQuery = PlaybackRangeCheck;

// ---- record dates ----
// RecordDate and RecordDateCacheEntry (the main window's record-date cache) go here.
