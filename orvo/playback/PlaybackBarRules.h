#pragma once
/**
 * The playback bar's rules as plain functions: the speed levels and their
 * labels, the speed menu, the 30-minute slider window, the page label, the
 * stop counter of the one-second tick, the end of a seek wait and of a jump
 * wait. Times are seconds since 1970; the window and its labels read them on
 * the UTC calendar, as the engine turns device times into seconds. Pure code;
 * any thread.
 */
#include <cstdint>
#include <string>

#include "PlaybackRecords.h"

constexpr int kForwardLevelFirst = 4, kForwardLevelLast = 10;
constexpr int kBackwardLevelFirst = 9, kBackwardLevelLast = 11;
constexpr int kForwardLevelStart = 7, kBackwardLevelStart = 9;

/** The level the cycling button sends after level (forward 4..10, backward 9..11, wrapping). */
int NextSpeedLevel(PlaybackControlCode direction, int level);
/** The speed label after a control was sent: ">>2X", "<<8X"; "" when the code
 *  or level does not change the label. */
std::string SpeedLabel(PlaybackControlCode code, int level);

/** A speed-menu command (menu 454): its direction, level and the next level of
 *  that direction's cycling button. */
struct SpeedMenuPick {
    PlaybackControlCode code = PLAYBACK_CTRL_FORWARD;
    int level = 0;
    int nextLevel = 0;
};
/** False for a command that is not a speed command. */
bool SpeedMenuCommand(unsigned command, SpeedMenuPick* pick);

/** The 30 minutes around a playback time: the half hour it lies in. */
struct PlaybackWindow {
    int64_t start = 0;     ///< hh:00:00 or hh:30:00
    int64_t end = 0;       ///< start + 1799
    std::string startText; ///< "hh:mm:00"
    std::string endText;   ///< "hh:mm+29:59"
};
PlaybackWindow PlaybackWindowOf(int64_t t);
/** The slider position of t in the window of windowStart (2 seconds a step). */
int SliderPosition(int64_t windowStart, int64_t t);
constexpr int kSliderMax = 900;
/** The time of a slider position: window start + 2 x position. */
uint32_t SliderTime(int64_t windowStart, int position);

/** Page and page count of the grid from the top-left window and the split code. */
struct PageLabel {
    int page = 1;
    int pages = 128;
};
PageLabel PageLabelOf(uint32_t splitCode, int topLeftWindow);
std::string PageLabelText(const PageLabel& label);

/** What one tick of timer 1 decides about the playback's end. */
enum class BarTickEnd { None, NoTime, StillPicture };
/** The counter of ticks without time or with an unchanged position. */
struct BarTickCounter {
    int count = 0;
    int lastPosition = 0;
};
/** A tick without time (t = 0): the 4th in a row ends the playback (text 827). */
BarTickEnd TickWithoutTime(BarTickCounter* counter);
/** A tick with time at slider position: the 22nd unchanged position in a row
 *  while playing ends the playback (text 828); a new position restarts the count. */
BarTickEnd TickWithTime(BarTickCounter* counter, int position, bool paused);

/** A pending seek has taken effect at playback time t: forwards once the
 *  target is reached, backwards once t fell back to the time before the seek. */
bool SeekReached(uint32_t target, uint32_t before, uint32_t t);

/** A jump (Previous, Next) has taken effect at playback time t. Camera: previous
 *  once t <= target, next once t > target; DVR: target - 2 < t < target + 1799. */
bool JumpReached(bool camera, bool previous, uint32_t target, uint32_t t);
constexpr int kJumpWaitTicks = 10;
/** The DVR jump target: the window start 30 minutes back or on. */
uint32_t DvrJumpTarget(int64_t windowStart, bool previous);
/** wParam of WM_PLAYBACK_FIND_SEGMENT: 0/1 next/previous file, 2/3 next/previous event. */
unsigned FindSegmentCode(int jumpList, bool previous);

/** The snapshot file: folder (a "/" added when missing), the device name made
 *  safe (CDownloadWorker::SafeNamePart), "_", channel number + 1 in two
 *  digits, "_", the local time "%Y_%m_%d_%H_%M_%S.bmp". */
std::string BarSnapshotPath(std::string folder, const std::string& deviceName,
                            uint32_t channelNumber, const struct tm& localTime);
