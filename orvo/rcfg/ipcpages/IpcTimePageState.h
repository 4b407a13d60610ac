#pragma once
/**
 * The values of the camera's time page and the 72-byte block it sends:
 * [ok word][0xB061: NTP on, zone index, port, server text 32][clock: year,
 * month, day, hour, minute, second], all u32 little-endian. A list choice
 * of -1 (the stored value has no entry) keeps the stored value on save.
 */
#include "orvo/rcfg/dvrpages/DvrPageTypes.h"

#include <cstdint>
#include <ctime>
#include <span>
#include <string>
#include <vector>

struct IpcTimePageState {
    static constexpr uint32_t kBlockSize = 72;
    static constexpr int kZones = 32; ///< texts 215..246
    static constexpr int kServerBytes = 32;
    static constexpr int kFirstYear = 1970, kLastYear = 2099;

    // The date picker (year, month, day) and the three lists (index = value; -1 none).
    uint32_t year = 0, month = 0, day = 0;
    int hour = -1, minute = -1, second = -1;
    int zone = -1;
    bool ntpEnable = false;
    std::string server;   ///< dotted IPv4 text
    std::string portText; ///< as typed

    /** From the page's 72-byte copy. */
    static IpcTimePageState Fill(std::span<const uint8_t> copy);
    /** The port refused (182, caption 717, focus on the port edit), or none. */
    static PageCheck Validate(const IpcTimePageState& state);
    /** The port as the edit's decimal text: leading sign and digits, 0 when none. */
    static int64_t Port(const std::string& text);
    /** The block Save sends: the copy with the page's values. */
    static std::vector<uint8_t> Build(const IpcTimePageState& state, std::span<const uint8_t> copy);
    /** The state showing a local time of the computer (Sync PC). */
    static IpcTimePageState WithLocalTime(IpcTimePageState state, const std::tm& local);
    /** The 24-byte clock record of the state's date and time. */
    static std::vector<uint8_t> ClockRecord(const IpcTimePageState& state);
};
