#pragma once
/**
 * The PTZ page's plain rules: the command codes of its keys (PtzCommandCode),
 * the dome camera models, the preset combo's entries, and the three toggles
 * (pattern, auto scan, saving pattern) as a small state that changes only on
 * a command the device took. Pure data and functions; any thread.
 */
#include <cstdint>
#include <functional>
#include <string>

/** The command words of BUS_MSG_PTZ_CONTROL that are not movement keys. */
enum PtzCommandCode : uint32_t {
    PTZ_CODE_STOP = 0,
    PTZ_CODE_SET_PRESET = 15,
    PTZ_CODE_CALL_PRESET = 16,
    PTZ_CODE_RUN_CRUISE = 22,
    PTZ_CODE_STOP_CRUISE = 23,
    PTZ_CODE_START_PATTERN = 25, ///< also starts recording a camera track
    PTZ_CODE_STOP_PATTERN = 26,  ///< also stops recording a camera track
    PTZ_CODE_START_SAVING = 27,  ///< also runs a camera track
    PTZ_CODE_STOP_SAVING = 28,
    PTZ_CODE_START_AUTO_SCAN = 29,
    PTZ_CODE_STOP_AUTO_SCAN = 30,
};

/** A key of the page: its control id and the codes of press and release. */
struct PtzKey {
    int id;
    uint32_t startCode;
    uint32_t stopCode; ///< start + 1; none for the stop key
};

/** The movement keys (directions, zoom, focus, iris) and the stop key 1030. */
inline constexpr PtzKey kPtzKeys[] = {
    {1028, 0xC001, 0xC002}, {1027, 0xC003, 0xC004}, {1018, 0xC005, 0xC006},
    {1017, 0xC007, 0xC008}, {1020, 0xC009, 0xC00A}, {1022, 0xC00B, 0xC00C},
    {1024, 0xC00D, 0xC00E}, {1026, 0xC00F, 0xC010}, {1015, 0xC014, 0xC015},
    {1014, 0xC016, 0xC017}, {1031, 0xC018, 0xC019}, {1016, 0xC01A, 0xC01B},
    {1033, 0xC01C, 0xC01D}, {1032, 0xC01E, 0xC01F}, {1030, PTZ_CODE_STOP, PTZ_CODE_STOP},
};
constexpr int kPtzStopKey = 1030;

/** The key of a control id; null for a control that is no key. */
const PtzKey* FindPtzKey(int controlId);

/** The dome camera models (256 presets, tracks and cruises): 0xA10, 0xA11, 0xA20, 0xA21. */
bool IsDomeModel(uint32_t model);

/** The value of byte 19 of the device information that marks a DVR with 256 presets. */
constexpr uint8_t kDvr256PresetsMark = 128;

/** The presets the combo offers: 256 for a dome model or a DVR of 256 presets, else 128. */
int PtzPresetCount(uint32_t cameraModel, uint8_t deviceInfoByte19);

/** Entry i (0-based) of the preset combo: "Preset" and i + 1 in three digits. */
std::string PtzPresetComboText(int index);

/** The toggles of the page, in the order of their buttons 1035, 1036, 1041. */
enum class PtzToggle { Pattern = 0, AutoScan = 1, SavingPattern = 2 };

struct PtzToggleRow {
    int controlId;
    uint32_t startCode, stopCode;
    int startText, stopText; ///< button texts, also the log texts
};
inline constexpr PtzToggleRow kPtzToggleRows[3] = {
    {1035, PTZ_CODE_START_PATTERN, PTZ_CODE_STOP_PATTERN, 836, 837},
    {1036, PTZ_CODE_START_AUTO_SCAN, PTZ_CODE_STOP_AUTO_SCAN, 838, 839},
    {1041, PTZ_CODE_START_SAVING, PTZ_CODE_STOP_SAVING, 840, 841},
};

/**
 * What the three toggles show as running. A toggle turned on first stops the
 * others that run (each stop that the device takes clears that one), then
 * sends its start; turned off it sends its stop. Every flag follows only the
 * commands the device took (send returns true).
 */
class PtzToggleState {
public:
    using Send = std::function<bool(uint32_t code)>;

    bool Running(PtzToggle t) const { return m_running[static_cast<int>(t)]; }
    /** The toggle's button text now. */
    int TextId(PtzToggle t) const;
    /** Presses the toggle; the text id to log (its start or stop text) when
     *  its own command was taken, else 0. */
    int Press(PtzToggle t, const Send& send);
    /** A movement, a preset call or a cruise run ended the device's pattern or
     *  scan: every toggle shows its start text again, nothing is sent. */
    void Reset();

private:
    bool m_running[3] = {false, false, false};
};
