#pragma once
/**
 * The plain rules of playback in the main window: the split layout that holds
 * a time-line playback's channels, the calendar marks from a device's
 * recording days, the neighbouring recording of the playback bar's next and
 * previous buttons, the seek check of an IP-camera playback, the order of the
 * kept search results and the one-device rule of a request. Pure functions,
 * any thread.
 */
#include <algorithm>
#include <cstdint>
#include <span>
#include <vector>

#include "orvo/engine/BusMessages.h"
#include "orvo/playback/PlaybackRecords.h"

/** Most channels one playback shows: the largest layout has 64 windows. */
constexpr size_t kMaxPlaybackWindows = 64;

/** The smallest layout (LayoutSplitMode) that holds that many channels; false
 *  for 0 and for more than kMaxPlaybackWindows. */
bool PlaybackSplitCode(size_t channels, uint32_t* code);

/** The days of a BUS_MSG_FIND_REC_DATE reply (whole words only). */
std::vector<RecordDate> DecodeRecordDates(std::span<const uint8_t> reply);

/**
 * The calendar marks of a device's recording days: the months from the
 * earliest to the latest valid date, whatever order the dates come in. Dates
 * with a day outside 1..31 or a month outside 1..12 mark nothing. False (and
 * *out cleared) when no valid date is left.
 */
bool BuildRecordDateEntry(std::span<const RecordDate> dates, RecordDateCacheEntry* out);

/** True when every channel of the list belongs to the first one's device. */
bool ChannelsOfOneDevice(std::span<const RecordSearchRequest::Pair> channels);

/** Sorts kept search results by start time, ascending; equal starts keep their order. */
template <class Record> void SortByStart(std::vector<Record>* records) {
    std::stable_sort(records->begin(), records->end(),
                     [](const Record& a, const Record& b) { return a.start < b.start; });
}

/**
 * The playback bar's jump over records in start order (files or events), on
 * the time *t: next takes the start of the first record that starts after *t;
 * previous finds, from the second record on, the first that ends at or after
 * *t and takes the start of the record before it. No match leaves *t as it
 * is; returns whether *t changed.
 */
template <class Record>
bool FindNeighbourStart(const std::vector<Record>& records, bool next, int64_t* t) {
    if (next) {
        for (const Record& r : records)
            if (static_cast<int64_t>(r.start) > *t) {
                *t = r.start;
                return true;
            }
        return false;
    }
    for (size_t i = 1; i < records.size(); ++i)
        if (static_cast<int64_t>(records[i].end) >= *t) {
            *t = records[i - 1].start;
            return true;
        }
    return false;
}

/**
 * The seek check of an IP-camera playback over the kept files in start order:
 * the file now playing is the first that ends after query->reference; result
 * 1 when query->wanted lies after its end, -1 before its start, else 0. No
 * such file leaves result as the sender set it.
 */
void CheckSeekRange(const std::vector<RecFileEntry>& files, PlaybackRangeCheck* query);
