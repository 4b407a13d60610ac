/*
 * Computes rectangles and icon lists from its arguments alone and keeps no state. The full
 * relayout reuses the pane and playback bar functions, so a panel placed alone and one placed with
 * the rest land on the same spot.
 */
#include "VideoAreaRules.h"

#include <algorithm>
#include <cstdlib>

CRect ClampToScreen(CRect window, int screenWidth, int screenHeight) {
    if (window.left < 0)
        window.OffsetRect(-window.left, 0);
    if (window.top < 0)
        window.OffsetRect(0, -window.top);
    // Right and bottom are corrected last and so win for a window larger than the screen: left 100
    // and width 2000 on a 1920 screen end at left -80, right 1920.
    if (window.right > screenWidth)
        window.OffsetRect(screenWidth - window.right, 0);
    if (window.bottom > screenHeight)
        window.OffsetRect(0, screenHeight - window.bottom);
    return window;
}

CRect PanePlace(const CRect& window, int paneLayout) {
    const int w = window.Width(), h = window.Height();
    // Both layouts end 24 above the window's bottom: 68 + h - 92 is h - 24, and -167 + 143 is -24.
    if (paneLayout == 2)
        return CRect(window.left, window.top + 68, window.left + w, window.top + 68 + h - 92);
    return CRect(window.left, window.bottom - 167, window.left + w, window.bottom - 167 + 143);
}

CRect PlaybackBarPlace(const CRect& window) {
    const int w = window.Width();
    return CRect(window.left + 230, window.bottom - 60, window.left + 230 + w - 230,
                 window.bottom - 60 + 36);
}

MainPanelPlaces RelayoutPlaces(const CRect& window, const CRect& client, int paneLayout) {
    const int w = window.Width(), h = window.Height();
    const int l = client.left, t = client.top, b = client.bottom;
    auto at = [](int x, int y, int cx, int cy) { return CRect(x, y, x + cx, y + cy); };
    MainPanelPlaces p;
    p.playbackBar = PlaybackBarPlace(window);
    p.panes = PanePlace(window, paneLayout);
    p.videoArea = CSize(w - 232, h - 130);
    p.settingSheet = CPoint(l, b - 344);
    // With a client as high as the window, the side panel ends at h - 344, where the setting sheet
    // begins; likewise the search tree ends at h - 301, the top of the search time panel.
    p.sidePanel = at(l, t + 68, 228, h - 412);
    p.searchTime = at(l, b - 301, 228, 277);
    p.searchTree = at(l, t + 68, 228, h - 369);
    p.timeLine = at(l + 230, t + 68, w - 230, h - 92);
    p.searchLists = at(l + 228, t + 68, w - 228, h - 92);
    p.livePanel = at(l + 230, b - 60, w - 230, 36);
    p.wideViews = at(l, t + 68, w, h - 92);
    return p;
}

CRect NormalVideoArea(const CRect& client) {
    return CRect(client.left + 230, client.top + 68, client.left + 230 + client.Width() - 232,
                 client.top + 68 + client.Height() - 130);
}

CRect RubberBandRect(CPoint a, CPoint b) {
    const int left = std::min(a.x, b.x), top = std::min(a.y, b.y);
    return CRect(left, top, left + std::abs(a.x - b.x), top + std::abs(a.y - b.y));
}

std::vector<StripIcon> StripIcons(uint32_t word, uint16_t source, bool camera, bool playbackSound) {
    static constexpr unsigned kBits[8] = {258, 260, 261, 471, 473, 474, 671, 472};
    std::vector<StripIcon> icons;
    if (source == 1) {
        // The offset follows the bit number, so a cleared bit leaves a gap: word 0x5 on a camera
        // gives 258 at 5 and 738 at 37.
        for (int n = 0; n < 8; ++n)
            if (word & (1u << n))
                icons.push_back({n == 2 && camera ? 738u : kBits[n], 5 + 16 * n});
    } else if (source == 2 && playbackSound) {
        // The same bitmap and place as live bit 3, 5 + 16 * 3 = 53.
        icons.push_back({471, 53});
    }
    return icons;
}

bool SmallBreakFont(uint32_t splitMode) {
    return splitMode == 0x800003 || splitMode == 0x1000000 || splitMode == 0x2000000;
}
