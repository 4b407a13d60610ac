/*
 * Builds the entries of the dialog's three combos, turns the chosen indexes back into cruise
 * values, and formats those values as row texts. The entry lists also serve as the range check for
 * the indexes, so a change to a list changes what is accepted. Presets and slots stay zero-based
 * in the values and gain 1 only in the texts.
 */
#include "PointDialogRules.h"

namespace {

std::vector<std::string> Numbered(const char* format, unsigned first, unsigned last) {
    std::vector<std::string> out;
    for (unsigned i = first; i <= last; ++i)
        out.push_back(FormatNumber(format, i));
    return out;
}

bool Within(int index, const PointDialogCombo& combo) {
    return index >= 0 && static_cast<size_t>(index) < combo.entries.size();
}

} // namespace

std::array<PointDialogCombo, 3> PointDialogCombos(uint32_t mode) {
    // The seconds combo starts at index 4, which shows "05".
    if (mode == POINT_DIALOG_CAMERA)
        return {PointDialogCombo{15, Numbered("%02u", 1, 32), 0},
                PointDialogCombo{347, Numbered("preset%03u", 1, 256), 0},
                PointDialogCombo{294, Numbered("%02u", 1, 99), 4}};
    // The entries follow the order of kCruiseDwellSeconds, so DvrPointFromResults can use the
    // selected index directly in that table.
    std::vector<std::string> dwell;
    for (uint32_t seconds : kCruiseDwellSeconds)
        dwell.push_back(FormatNumber("%usec", seconds));
    // Every mode other than the camera's gets the DVR combos, with 128 presets unless it is
    // POINT_DIALOG_DVR_256.
    return {PointDialogCombo{
                347, Numbered("preset%03u", 1, mode == POINT_DIALOG_DVR_256 ? 256 : 128), 0},
            PointDialogCombo{857, Numbered("%u", 1, 8), 0}, PointDialogCombo{294, dwell, 0}};
}

bool DvrPointFromResults(uint32_t mode, int r1, int r2, int r3, DvrCruisePoint* out) {
    // The mode sets the preset limit: index 200 passes with 256 presets and fails with 128. On
    // failure *out is left untouched.
    const auto combos = PointDialogCombos(mode);
    if (!Within(r1, combos[0]) || !Within(r2, combos[1]) || !Within(r3, combos[2]))
        return false;
    *out = {static_cast<uint32_t>(r1), static_cast<uint32_t>(r2 + 1),
            kCruiseDwellSeconds[static_cast<size_t>(r3)]};
    return true;
}

bool CameraSlotFromResults(int r1, int r2, int r3, int* slot, uint32_t* preset, uint32_t* seconds) {
    const auto combos = PointDialogCombos(POINT_DIALOG_CAMERA);
    // All three indexes are checked before the first write, so a false result leaves the outputs
    // as they were.
    if (!Within(r1, combos[0]) || !Within(r2, combos[1]) || !Within(r3, combos[2]))
        return false;
    *slot = r1;
    *preset = static_cast<uint32_t>(r2);
    *seconds = static_cast<uint32_t>(r3 + 1);
    return true;
}

PointRowTexts DvrPointRow(const DvrCruisePoint& point) {
    // Preset 4, rate 3 and dwell 5 give "005", "3" and " 5".
    return {FormatNumber("%03u", point.preset + 1), FormatNumber("%u", point.rate),
            FormatNumber("%2u", point.dwell)};
}

PointRowTexts DvrAddedPointRow(const DvrCruisePoint& point) {
    return {FormatNumber("%03u", point.preset + 1), FormatNumber("%u", point.rate),
            FormatNumber("%u", point.dwell)};
}

PointRowTexts CameraPointRow(uint32_t slot, uint32_t preset, uint32_t seconds) {
    return {FormatNumber("%02u", slot + 1), FormatNumber("%03u", preset + 1),
            FormatNumber("%u", seconds)};
}
