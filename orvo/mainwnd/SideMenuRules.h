#pragma once
/**
 * The side panel's context menus as plain data (menu 437's device pop-up 2,
 * channel pop-up 0 and group pop-up 5): which entries stay, their texts and
 * greying. ApplyMenuItems writes such a list into a loaded pop-up. Pure
 * functions except ApplyMenuItems (GUI thread).
 */
#include <vector>

#include "VideoMenuRules.h"

class CMenu;

constexpr int kChannelSubmenu = 0, kDeviceSubmenu = 2, kGroupSubmenu = 5;
constexpr UINT ID_SIDE_SUB_STREAM = 32888, ID_SIDE_OPEN_CHANNEL = 32889,
               ID_SIDE_MASTER_STREAM = 32890, ID_SIDE_OPEN = 32895, ID_SIDE_CLOSE = 32898,
               ID_SIDE_ALARM_ON = 32933, ID_SIDE_ALL_MASTER = 32934, ID_SIDE_ALL_SUB = 32935,
               ID_SIDE_ALARM_OFF = 32936, ID_SIDE_RECORD = 32944, ID_SIDE_TALK = 32949;
/** The radio positions of the channel pop-up: main and sub stream. */
constexpr int kRadioMain = 3, kRadioSub = 4;

struct DeviceMenuFacts {
    bool nvr = false;          ///< device type 2: no "All to" entries
    bool armed = false;        ///< "Alarm On" greyed, else "Alarm Off"
    bool talking = false;      ///< a talk from the page runs
    bool isTalkDevice = false; ///< ... with this device
};
std::vector<VideoMenuItem> DeviceMenuItems(const DeviceMenuFacts& facts);

/** The channel pop-up of a channel that is idle, shown, or shown and recording. */
enum class ChannelMenuState { Idle, Shown, Recording };
std::vector<VideoMenuItem> ChannelMenuItems(ChannelMenuState state, bool nvr);

std::vector<VideoMenuItem> GroupMenuItems();

/** Deletes the entries not listed (and doubled or trailing separators), sets the texts,
 *  the greying and the check marks of those listed. */
void ApplyMenuItems(CMenu& menu, const std::vector<VideoMenuItem>& items);
/** The radio mark on the command entry at position radio (-1: none), off elsewhere. */
void ApplyRadioMark(CMenu& menu, int radio);
