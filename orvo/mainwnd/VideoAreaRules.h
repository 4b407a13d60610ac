#pragma once
/**
 * The video area's plain rules: the caption drag's clamp to the screen, the
 * maximize/restore relayout of every panel, the video area's place after
 * full screen, the rubber band rectangle, the icons of a window's status
 * strip and the font size of "Network Break". Pure functions, any thread.
 */
#include <cstdint>
#include <vector>

#include "platform/ui/WinTypes.h"

/** The window pushed back inside the screen: left not below 0, top not below
 *  0, right not beyond the width, bottom not beyond the height, in that order. */
CRect ClampToScreen(CRect window, int screenWidth, int screenHeight);

/** Where the maximize/restore relayout puts every panel. The first three are
 *  in screen coordinates (from the window rectangle), the rest in the main
 *  window's client coordinates; w and h are the window's size. */
struct MainPanelPlaces {
    CRect playbackBar; ///< (left + 230, bottom - 60), w - 230 by 36
    CRect panes; ///< pane layout 2: (left, top + 68), w by h - 92; else (left, bottom - 167), w by
                 ///< 143
    CSize videoArea;     ///< w - 232 by h - 130, its place unchanged
    CPoint settingSheet; ///< (left, bottom - 344), its size unchanged
    CRect sidePanel;     ///< (left, top + 68), 228 by h - 412
    CRect searchTime;    ///< (left, bottom - 301), 228 by 277
    CRect searchTree;    ///< (left, top + 68), 228 by h - 369
    CRect timeLine;      ///< (left + 230, top + 68), w - 230 by h - 92
    CRect searchLists; ///< file, event and backup lists: (left + 228, top + 68), w - 228 by h - 92
    CRect livePanel;   ///< (left + 230, bottom - 60), w - 230 by 36
    CRect wideViews;   ///< function panel and the admin views: (left, top + 68), w by h - 92
};
MainPanelPlaces RelayoutPlaces(const CRect& window, const CRect& client, int paneLayout);

/** The log and event panes' place (screen coordinates) for a window rectangle. */
CRect PanePlace(const CRect& window, int paneLayout);
/** The playback bar's place (screen coordinates) for a window rectangle. */
CRect PlaybackBarPlace(const CRect& window);

/** The video area in the main window's client area outside full screen:
 *  (230, 68), client width - 232 by client height - 130. */
CRect NormalVideoArea(const CRect& client);

/** The rectangle from a to b: smaller x and y, absolute differences. */
CRect RubberBandRect(CPoint a, CPoint b);

/** One icon of a window's status strip: bitmap id and x offset in the strip. */
struct StripIcon {
    unsigned bitmap;
    int x;
    bool operator==(const StripIcon&) const = default;
};

/**
 * The icons of one window's strip. A live window (source 1) shows the set
 * bits 0 to 7 of its word (bit 2 as 738 on a camera, else 261) at 5 + 16n;
 * a playback window (source 2) only 471 at 53 when its sound is on.
 */
std::vector<StripIcon> StripIcons(uint32_t word, uint16_t source, bool camera, bool playbackSound);

/** "Network Break" in the small font (10 by 5) for the 36, 49 and 64-window layouts. */
bool SmallBreakFont(uint32_t splitMode);

/** The strip's height and colour (red 31, green 32, blue 34). */
constexpr int kStripHeight = 16;
constexpr uint32_t kStripRgb = 0x1F2022;
