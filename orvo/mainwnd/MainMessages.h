#pragma once
/**
 * The main window's message protocol: the WM_USER-based messages that the
 * panels post or send to CKelmUIDlg, the few the main window sends to the
 * settings sheet, and the command ids that reach it from outside its own
 * controls. The controls' own notifications (WM_BUTTON_RELEASED,
 * WM_BUTTON_PRESSED, WM_BUTTON_HOVER) stay in platform/ui/WinTypes.h.
 *
 * W+100 has two meanings: the main window takes it as
 * WM_VIEW_LAYOUT_CHANGED, a dialog of hovering CMyButton tabs as
 * WM_BUTTON_HOVER. The main window's own tabs keep hover notification off.
 */
#include "platform/ui/WinTypes.h"

// Received by the main window.
constexpr UINT WM_VIEW_LAYOUT_CHANGED = WM_USER + 100;     ///< post (0, 0)
constexpr UINT WM_ARM_DEVICE_ALARM = WM_USER + 101;        ///< post (node id, 0 arm / 1 disarm)
constexpr UINT WM_REDRAW_WINDOW_STATUS = WM_USER + 102;    ///< post (0, 0)
constexpr UINT WM_PLAYBACK_FINISHED = WM_USER + 103;       ///< post (0, 0)
constexpr UINT WM_VIDEO_WINDOW_CLOSED = WM_USER + 104;     ///< post (0 all, else window + 1, 0)
constexpr UINT WM_LEAVE_VIDEO_FULLSCREEN = WM_USER + 106;  ///< post (0, 0)
constexpr UINT WM_SYNC_AUDIO_WINDOW = WM_USER + 111;       ///< send (0, 0)
constexpr UINT WM_QUERY_GROUP_PREVIEWED = WM_USER + 115;   ///< send (0, group id)
constexpr UINT WM_SET_CHANNEL_TREE_STATE = WM_USER + 124;  ///< send or post (channel id, state)
constexpr UINT WM_RETURN_TO_SEARCH_PANEL = WM_USER + 125;  ///< post (0, 0)
constexpr UINT WM_SHOW_NETWORK_BREAK = WM_USER + 126;      ///< post (channel number, device id)
constexpr UINT WM_QUERY_DEVICE_PREVIEWED = WM_USER + 127;  ///< send (0, node id)
constexpr UINT WM_SEARCH_CHANNEL_SELECTED = WM_USER + 129; ///< post (0, device node id)
constexpr UINT WM_CAPTURE_NOT_PLAYING = WM_USER + 130;     ///< post (0, 0)
constexpr UINT WM_SHOW_AUDIO_PANEL = WM_USER + 321;        ///< post (0 playback, 1 live, 2 talk, 0)
constexpr UINT WM_PLAYBACK_FIND_SEGMENT = WM_USER + 322;   ///< send (0..3, int64_t* time)
constexpr UINT WM_PLAYBACK_CHECK_RANGE = WM_USER + 334;    ///< send (0, PlaybackRangeQuery*)
constexpr UINT WM_DEVICE_REMOVED = WM_USER + 1232;         ///< send (device node id, 0)
constexpr UINT WM_SIDE_TREE_ACTIVITY = WM_USER + 2001;     ///< send (0, 0)
/** Posted by the device message callback from a library thread: (0, owned copy). */
constexpr UINT WM_DEVICE_MESSAGE = WM_USER + 1300;
/** Posted by the disk-space watch thread: (step, 0); the GUI runs the step and wakes the watch. */
constexpr UINT WM_DISK_WATCH_STEP = WM_USER + 1301;

// Received by the add-device dialog of device management.
/** Posted by its LAN search thread when the search has ended: (0, 0). */
constexpr UINT WM_DEVICE_SEARCH_FINISHED = WM_USER + 1340;

// Received by the settings sheet.
constexpr UINT WM_PRESETS_CHANGED = WM_USER + 110;
constexpr UINT WM_SETTING_SHEET_REFRESH = WM_USER + 128;
constexpr UINT WM_SETTING_SHEET_SHOW_PTZ = WM_USER + 231;

// Command ids that reach the main window from outside its controls.
constexpr UINT ID_VIEW_COMMAND_FIRST = 2000; ///< 2000 + MainView opens that view
constexpr UINT ID_VIEW_COMMAND_END = 2020;   ///< commands below this are view commands
constexpr UINT ID_HELP_USER_MANUAL = 57670;  ///< the framework's help command
constexpr UINT ID_HELP_ABOUT = 32785;
constexpr UINT ID_SEARCH_TIME = 32783;
constexpr UINT ID_SEARCH_FILE = 32790;
constexpr UINT ID_SEARCH_EVENT = 32789;
constexpr UINT ID_SEARCH_BACKUP = 32791;
constexpr UINT IDM_ABOUTBOX = 0x0010;
constexpr UINT ID_FULL_SCREEN = 32892; ///< the video area menu's "Full Screen"
// The other commands of the video area's menu (menu 437).
constexpr UINT ID_CLOSE_PREVIEW = 32891, ID_CLOSE_ALL_PREVIEW = 32893, ID_MASTER_STREAM = 32890,
               ID_SUB_STREAM = 32888, ID_LIVE_AUDIO = 32915, ID_LIVE_RECORD = 32944,
               ID_PLAYBACK_AUDIO = 32927;
