/*
 * Holds the arithmetic and tables behind the playback bar, without any window access. The speed
 * and page tables are searched row by row, and a miss gives an empty or default result. The only
 * state is the tick counter, which the caller owns and passes to both tick functions.
 */
#include "PlaybackBarRules.h"

#include <cstdio>
#include <ctime>

#include "orvo/engine/CDownloadWorker.h"
#include "os/OsHelpers.h"

namespace {

struct SpeedRow {
    PlaybackControlCode code;
    int level;
    const char* label;
    unsigned command;
    int nextLevel;
};
// The last column is the level the cycling button sends next, so it has to agree with
// NextSpeedLevel, including the wraps from 10 to 4 and from 11 to 9.
constexpr SpeedRow kSpeeds[] = {
    {PLAYBACK_CTRL_FORWARD, 4, ">>1/4X", 32905, 5},
    {PLAYBACK_CTRL_FORWARD, 5, ">>1/2X", 32906, 6},
    {PLAYBACK_CTRL_FORWARD, 6, ">1X", 32907, 7},
    {PLAYBACK_CTRL_FORWARD, 7, ">>2X", 32908, 8},
    {PLAYBACK_CTRL_FORWARD, 8, ">>4X", 32912, 9},
    {PLAYBACK_CTRL_FORWARD, 9, ">>8X", 32910, 10},
    {PLAYBACK_CTRL_FORWARD, 10, ">>16X", 32911, 4},
    {PLAYBACK_CTRL_BACKWARD, 9, "<<8X", 32902, 10},
    {PLAYBACK_CTRL_BACKWARD, 10, "<<16X", 32903, 11},
    {PLAYBACK_CTRL_BACKWARD, 11, "<<32X", 32904, 9},
};

struct PageRow {
    uint32_t code;
    int perPage;
    int pages;
};
// The page count is 128 windows divided by the windows per page, rounded up: 6 per page gives 22.
constexpr PageRow kPages[] = {{0x10000, 1, 128},  {0x20000, 4, 32},  {0x80000, 6, 22},
                              {0x80001, 9, 15},   {0x100000, 8, 16}, {0x100001, 13, 10},
                              {0x100002, 16, 8},  {0x400004, 25, 6}, {0x800003, 36, 4},
                              {0x1000000, 49, 3}, {0x2000000, 64, 2}};

std::string Clock(int hour, int minute, int second) {
    char text[40]; // room for any three ints, though the fields are two digits
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", hour, minute, second);
    return text;
}

} // namespace

int NextSpeedLevel(PlaybackControlCode direction, int level) {
    if (direction == PLAYBACK_CTRL_BACKWARD)
        return level + 1 > kBackwardLevelLast ? kBackwardLevelFirst : level + 1;
    return level + 1 > kForwardLevelLast ? kForwardLevelFirst : level + 1;
}

std::string SpeedLabel(PlaybackControlCode code, int level) {
    for (const SpeedRow& row : kSpeeds)
        if (row.code == code && row.level == level)
            return row.label;
    return {};
}

bool SpeedMenuCommand(unsigned command, SpeedMenuPick* pick) {
    for (const SpeedRow& row : kSpeeds)
        if (row.command == command) {
            *pick = {row.code, row.level, row.nextLevel};
            return true;
        }
    return false;
}

PlaybackWindow PlaybackWindowOf(int64_t t) {
    PlaybackWindow w;
    struct tm f {};
    if (!::SecondsToCalendar(t, &f))
        return w;
    // Rounds down to the half hour: 14:47:20 gives minute 30, so the window runs from 14:30:00 to
    // 14:59:59. As the minute is 0 or 30, adding 29 cannot pass 59.
    const int minute = f.tm_min - f.tm_min % 30;
    f.tm_min = minute;
    f.tm_sec = 0;
    w.start = ::CalendarToSeconds(f);
    w.end = w.start + 1799;
    w.startText = Clock(f.tm_hour, minute, 0);
    w.endText = Clock(f.tm_hour, minute + 29, 59);
    return w;
}

int SliderPosition(int64_t windowStart, int64_t t) {
    // Odd seconds are dropped: 1001 seconds into the window is position 500, which SliderTime
    // turns back into 1000. The window's last second, 1799, gives 899.
    return static_cast<int>((t - windowStart) / 2);
}

uint32_t SliderTime(int64_t windowStart, int position) {
    return static_cast<uint32_t>(windowStart + 2 * static_cast<int64_t>(position));
}

PageLabel PageLabelOf(uint32_t splitCode, int topLeftWindow) {
    for (const PageRow& row : kPages)
        if (row.code == splitCode)
            return {(topLeftWindow + row.perPage) / row.perPage, row.pages};
    return {};
}

std::string PageLabelText(const PageLabel& label) {
    return std::to_string(label.page) + "/" + std::to_string(label.pages);
}

BarTickEnd TickWithoutTime(BarTickCounter* counter) {
    ++counter->count;
    return counter->count >= 4 ? BarTickEnd::NoTime : BarTickEnd::None;
}

BarTickEnd TickWithTime(BarTickCounter* counter, int position, bool paused) {
    BarTickEnd end = BarTickEnd::None;
    if (position == counter->lastPosition) {
        // The count is tested before it is raised: the first unchanged tick sees 0, so the 22nd
        // sees 21 and ends the playback.
        if (!paused && counter->count >= 21)
            end = BarTickEnd::StillPicture;
        ++counter->count;
    } else {
        counter->count = 0;
    }
    counter->lastPosition = position;
    return end;
}

bool SeekReached(uint32_t target, uint32_t before, uint32_t t) {
    // From 1000, a seek to 1600 is done at t = 1600 or later. A seek back to 400 is already done
    // at t = 1000 or less, since playback running on would only have moved past 1000.
    return target >= before ? target <= t : t <= before;
}

bool JumpReached(bool camera, bool previous, uint32_t target, uint32_t t) {
    if (camera)
        return previous ? t <= target : t > target;
    // Widened to signed 64 bits, because target - 2 would wrap in unsigned arithmetic for a target
    // of 0 or 1.
    const int64_t at = t, to = target;
    return to - 2 < at && at < to + 1799;
}

uint32_t DvrJumpTarget(int64_t windowStart, bool previous) {
    return static_cast<uint32_t>(previous ? windowStart - 1800 : windowStart + 1800);
}

unsigned FindSegmentCode(int jumpList, bool previous) {
    return (jumpList == 1 ? 2u : 0u) + (previous ? 1u : 0u);
}

std::string BarSnapshotPath(std::string folder, const std::string& deviceName,
                            uint32_t channelNumber, const struct tm& localTime) {
    if (folder.empty() || folder.back() != '/')
        folder += '/';
    char channel[16];
    // The remainder keeps the number within three digits: channel 4 becomes "05" and channel 99
    // becomes "100".
    std::snprintf(channel, sizeof channel, "%02u", (channelNumber + 1) % 1000u);
    char when[64];
    std::strftime(when, sizeof when, "%Y_%m_%d_%H_%M_%S.bmp", &localTime);
    return folder + CDownloadWorker::SafeNamePart(deviceName) + "_" + channel + "_" + when;
}
