/*
 * Turns channel counts, recording days and seek times into answers for playback. Recording days
 * pass through two steps: DecodeRecordDates unpacks them as they come, and BuildRecordDateEntry
 * drops the invalid ones and packs the rest into one day mask per month. The other functions are
 * independent checks, and none of them keeps state between calls.
 */
#include "PlaybackSearchRules.h"

namespace {

struct PlaybackSplitStep {
    size_t most;
    uint32_t code;
};
// Must stay in ascending order of most, because the first step that fits is taken: 5 channels get
// the step of 6.
constexpr PlaybackSplitStep kPlaybackSplitSteps[] = {
    {1, 0x10000},   {4, 0x20000},    {6, 0x80000},    {8, 0x100000},
    {9, 0x80001},   {13, 0x100001},  {16, 0x100002},  {25, 0x400004},
    {36, 0x800003}, {49, 0x1000000}, {64, 0x2000000},
};
static_assert(kPlaybackSplitSteps[std::size(kPlaybackSplitSteps) - 1].most == kMaxPlaybackWindows);

bool ValidRecordDate(const RecordDate& d) {
    return d.day >= 1 && d.day <= 31 && d.month >= 1 && d.month <= 12;
}

/** Months since year 0 of a valid date. */
int64_t RecordMonthIndex(const RecordDate& d) {
    // March 2024 gives 2024 * 12 + 2 = 24290; dividing by 12 gives back the year, and the
    // remainder plus 1 the month.
    return int64_t(d.year) * 12 + (d.month - 1);
}

} // namespace

bool PlaybackSplitCode(size_t channels, uint32_t* code) {
    if (channels == 0)
        return false;
    for (const PlaybackSplitStep& step : kPlaybackSplitSteps)
        if (channels <= step.most) {
            *code = step.code;
            return true;
        }
    return false;
}

std::vector<RecordDate> DecodeRecordDates(std::span<const uint8_t> reply) {
    std::vector<RecordDate> dates;
    for (const BusWord& word : DecodeBusList<BusWord>(reply))
        dates.push_back(RecordDate::FromWord(word.value));
    return dates;
}

bool BuildRecordDateEntry(std::span<const RecordDate> dates, RecordDateCacheEntry* out) {
    *out = RecordDateCacheEntry{};
    // -1 stands for no valid date seen yet.
    int64_t first = -1, last = -1;
    for (const RecordDate& d : dates) {
        if (!ValidRecordDate(d))
            continue;
        const int64_t m = RecordMonthIndex(d);
        if (first < 0 || m < first)
            first = m;
        if (last < 0 || m > last)
            last = m;
    }
    if (first < 0)
        return false;
    // November 2023 to February 2024 is 24286 to 24289, so MonthCount is 4, FirstYear 2023 and
    // FirstMonth 11.
    out->MonthCount = static_cast<uint32_t>(last - first + 1);
    out->FirstYear = static_cast<uint32_t>(first / 12);
    out->FirstMonth = static_cast<uint32_t>(first % 12 + 1);
    out->MonthMasks.assign(out->MonthCount, 0);
    // A second pass is needed because the mask index counts from the earliest month, known only
    // after the first. Day 5 sets bit 4, a repeated date sets the same bit again, and a month
    // without recordings keeps mask 0.
    for (const RecordDate& d : dates)
        if (ValidRecordDate(d))
            out->MonthMasks[static_cast<size_t>(RecordMonthIndex(d) - first)] |= 1u << (d.day - 1);
    return true;
}

bool ChannelsOfOneDevice(std::span<const RecordSearchRequest::Pair> channels) {
    // An empty list gives true, and front() is not reached then because the lambda is not called.
    return std::all_of(channels.begin(), channels.end(), [&](const RecordSearchRequest::Pair& p) {
        return p.deviceNodeId == channels.front().deviceNodeId;
    });
}

void CheckSeekRange(const std::vector<RecFileEntry>& files, PlaybackRangeCheck* query) {
    for (const RecFileEntry& f : files) {
        // A file that ends exactly at the reference counts as over. With files 100 to 200 and 300
        // to 400 and reference 200, the second is checked: wanted 250 gives -1, 400 gives 0 and
        // 401 gives 1.
        if (static_cast<int64_t>(f.end) <= query->reference)
            continue;
        if (query->wanted > static_cast<int64_t>(f.end))
            query->result = 1;
        else if (query->wanted < static_cast<int64_t>(f.start))
            query->result = -1;
        else
            query->result = 0;
        return;
    }
}
