/*
 * Computes each tab's place from the device type, the camera model and one device information
 * byte. Either all four tabs are placed, or ThreeTabs hides one and closes the gap.
 */
#include "SheetTabLayout.h"

#include "PtzPageRules.h"

namespace {

constexpr int kNarrow = 57;
constexpr int kWide = 76;

/** Three wide tabs at 0, 76 and 152; the one left out is hidden. */
SheetTabRow ThreeTabs(SheetPage left) {
    SheetTabRow row{};
    int slot = 0;
    for (int page = 0; page < kSheetPageCount; ++page) {
        if (page == static_cast<int>(left)) {
            row[static_cast<size_t>(page)] = {false, 0, 0};
            continue;
        }
        // slot advances for shown tabs only: with cruise left out, PTZ, preset and colour get x 0,
        // 76 and 152.
        row[static_cast<size_t>(page)] = {true, kWide * slot++, kWide};
    }
    return row;
}

} // namespace

SheetTabRow InitialSheetTabs(int clientRight) {
    return {SheetTabPlace{true, 0, kNarrow}, SheetTabPlace{true, kNarrow, kNarrow},
            SheetTabPlace{true, 2 * kNarrow, kNarrow},
            SheetTabPlace{true, 3 * kNarrow, clientRight - 3 * kNarrow}};
}

SheetTabRow ArrangeSheetTabs(int32_t deviceType, uint32_t cameraModel, uint8_t deviceInfoByte19,
                             int clientRight) {
    if (deviceType == 1)
        return ThreeTabs(IsDomeModel(cameraModel) ? SHEET_PAGE_COLOUR : SHEET_PAGE_CRUISE);
    if (deviceInfoByte19 == kDvr256PresetsMark)
        return ThreeTabs(SHEET_PAGE_COLOUR);
    // The last tab keeps its width and follows the right edge: at clientRight 240 it starts at
    // 183, 12 pixels after the third ends.
    return {SheetTabPlace{true, 0, kNarrow}, SheetTabPlace{true, kNarrow, kNarrow},
            SheetTabPlace{true, 2 * kNarrow, kNarrow},
            SheetTabPlace{true, clientRight - kNarrow, kNarrow}};
}
