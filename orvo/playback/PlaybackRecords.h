#pragma once
/**
 * The records that the playback views and the main window share beside the
 * engine's bus records (orvo/engine/BusMessages.h): the recording days of a
 * device and the seek question of the playback bar. Plain data, any thread.
 */
#include <cstdint>
#include <vector>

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

// Needed by the main window's seek check; the playback bar's header defines the
// same record (merge: keep one definition).
/** The playback bar's question before an IP-camera seek: result 0 lets the
 *  seek go ahead, 1 the wanted time lies after the playing file, -1 before it. */
struct PlaybackRangeCheck {
    int32_t result = 0;
    int64_t reference = 0; ///< the time now playing
    int64_t wanted = 0;    ///< where the operator wants to seek
};
using PlaybackRangeQuery = PlaybackRangeCheck;
