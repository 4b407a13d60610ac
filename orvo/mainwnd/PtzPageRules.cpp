/*
 * Looks up keys, models and preset counts, and runs the three toggles through a send callback. A
 * toggle's flag changes after the callback reports success, so button texts follow what the device
 * accepted.
 */
#include "PtzPageRules.h"

#include <cstdio>

const PtzKey* FindPtzKey(int controlId) {
    for (const PtzKey& key : kPtzKeys)
        if (key.id == controlId)
            return &key;
    return nullptr;
}

bool IsDomeModel(uint32_t model) {
    return model == 0xA10 || model == 0xA11 || model == 0xA20 || model == 0xA21;
}

int PtzPresetCount(uint32_t cameraModel, uint8_t deviceInfoByte19) {
    return IsDomeModel(cameraModel) || deviceInfoByte19 == kDvr256PresetsMark ? 256 : 128;
}

std::string PtzPresetComboText(int index) {
    char text[24];
    std::snprintf(text, sizeof text, "Preset%03d", index + 1);
    return text;
}

int PtzToggleState::TextId(PtzToggle t) const {
    const PtzToggleRow& row = kPtzToggleRows[static_cast<int>(t)];
    return Running(t) ? row.stopText : row.startText;
}

int PtzToggleState::Press(PtzToggle t, const Send& send) {
    const int self = static_cast<int>(t);
    const PtzToggleRow& row = kPtzToggleRows[self];
    if (m_running[self]) {
        // A refused stop keeps the flag, so the next press sends the stop again.
        if (!send(row.stopCode))
            return 0;
        m_running[self] = false;
        return row.stopText;
    }
    // The other toggles in the order the page stops them: pattern, auto scan,
    // saving pattern (itself skipped).
    for (int other = 0; other < 3; ++other)
        if (other != self && m_running[other] && send(kPtzToggleRows[other].stopCode))
            m_running[other] = false;
    // This is sent even when another toggle refused its stop; that one stays marked as running.
    if (!send(row.startCode))
        return 0;
    m_running[self] = true;
    // This names the action just taken, while TextId now offers the next: starting the pattern
    // returns 836 and TextId gives 837.
    return row.startText;
}

void PtzToggleState::Reset() {
    for (bool& running : m_running)
        running = false;
}
