#pragma once
/**
 * The video window's context menu as plain data: which items of menu 437's
 * live submenu (1) or playback submenu (6) stay, their texts, greying and
 * check marks, from what the live and playback workers and the side panel
 * answered when the menu opened. Pure functions, any thread.
 */
#include <cstdint>
#include <vector>

#include "MainMessages.h"
/** The submenus of menu 437: the live window's and the playback window's. */
constexpr int kLiveWindowSubmenu = 1, kPlaybackWindowSubmenu = 6;
constexpr UINT kVideoMenuResource = 437;
/** MenuStreamKind of a window that shows the main stream, and the sub stream. */
constexpr int32_t kMainStreamKind = 3, kSubStreamKind = 4;

/** One item as the menu shows it. */
struct VideoMenuItem {
    UINT id = 0;
    int textId = 0;
    bool grey = false;
    bool checked = false;
    bool operator==(const VideoMenuItem&) const = default;
};

/** What the live menu depends on. */
struct LiveMenuFacts {
    bool channelHasSound = false; ///< the window's channel bit of the device's audio mask
    bool soundOn = false;         ///< the window is LiveAudioWindow
    bool nvr = false;             ///< device type 2: no stream items
    int32_t streamKind = kMainStreamKind;
    bool recording = false; ///< the side panel reports the window as recording
};

/** The live submenu's items that stay, in the submenu's order; an item not
 *  listed (the stream items of an NVR) is deleted. */
std::vector<VideoMenuItem> LiveMenuItems(const LiveMenuFacts& facts);
/** The playback submenu's items. */
std::vector<VideoMenuItem> PlaybackMenuItems(bool channelHasSound, bool soundOn);
/** Whether bit channel of a sound mask is set (channels past 31 have no bit). */
bool ChannelHasSound(uint32_t mask, uint32_t channel);
