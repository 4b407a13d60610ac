#pragma once
/**
 * The PTZ side sheet's tab row: which of its four tabs (PTZ, preset, cruise,
 * colour) the selected window's device offers, and where each sits in the
 * 20-pixel row. A DVR offers all four, 57 pixels wide, unless its device
 * information marks 256 presets (byte 19 = 128): then PTZ, preset and cruise,
 * 76 wide, and no colour tab. A dome camera offers PTZ, preset and cruise; any
 * other camera PTZ, preset and colour, 76 wide each. Pure functions.
 */
#include <array>
#include <cstdint>

/** The sheet's pages, also the tab order. */
enum SheetPage : uint32_t {
    SHEET_PAGE_PTZ = 0,
    SHEET_PAGE_PRESET,
    SHEET_PAGE_CRUISE,
    SHEET_PAGE_COLOUR
};
constexpr int kSheetPageCount = 4;
constexpr int kSheetTabHeight = 20;

struct SheetTabPlace {
    bool shown = true;
    int x = 0;
    int width = 0;
    bool operator==(const SheetTabPlace&) const = default;
};
using SheetTabRow = std::array<SheetTabPlace, kSheetPageCount>;

/** The row at start-up: four 57-pixel tabs, the colour tab up to the client's right edge. */
SheetTabRow InitialSheetTabs(int clientRight);

/**
 * The row for a device: deviceType 0 DVR (deviceInfoByte19 read), 1 camera
 * (cameraModel read). A DVR's colour tab sits at client right - 57.
 */
SheetTabRow ArrangeSheetTabs(int32_t deviceType, uint32_t cameraModel, uint8_t deviceInfoByte19,
                             int clientRight);
