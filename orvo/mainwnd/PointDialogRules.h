#pragma once
/**
 * The cruise point dialog's plain rules (CPresetToCurise): its three combos
 * per PointDialogMode, and what its three selection indexes mean to the DVR
 * cruise editor (a point {preset, rate, dwell}) and to the camera's (slot,
 * preset, seconds); and the texts of the editor's point rows. Pure
 * functions; any thread.
 */
#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "DvrCruiseTable.h"
#include "SheetNumbers.h"

/** 0 DVR with 128 presets, 1 camera, 2 DVR with 256 presets. */
enum PointDialogMode : uint32_t {
    POINT_DIALOG_DVR_128 = 0,
    POINT_DIALOG_CAMERA = 1,
    POINT_DIALOG_DVR_256 = 2,
};

/** One combo of the dialog: its label's text id, entries and first selection. */
struct PointDialogCombo {
    int labelTextId = 0;
    std::vector<std::string> entries;
    int selected = 0;
};
/** The combos 1508, 1510 and 1512 of a mode. */
std::array<PointDialogCombo, 3> PointDialogCombos(uint32_t mode);

/** The DVR point of the three indexes: preset r1, rate r2 + 1, dwell of r3;
 *  false when an index lies outside its combo. */
bool DvrPointFromResults(uint32_t mode, int r1, int r2, int r3, DvrCruisePoint* out);

/** The camera slot of the three indexes: slot r1, preset r2, r3 + 1 seconds;
 *  false when an index lies outside its combo. */
bool CameraSlotFromResults(int r1, int r2, int r3, int* slot, uint32_t* preset, uint32_t* seconds);

using PointRowTexts = std::array<std::string, 3>;
/** A DVR row as the editor lists it: "%03d" of preset + 1, "%d" rate, "%2d" dwell. */
PointRowTexts DvrPointRow(const DvrCruisePoint& point);
/** A DVR row as an added point appends it: the dwell without padding. */
PointRowTexts DvrAddedPointRow(const DvrCruisePoint& point);
/** A camera row: "%02d" of slot + 1, "%03d" of preset + 1, "%d" seconds. */
PointRowTexts CameraPointRow(uint32_t slot, uint32_t preset, uint32_t seconds);
