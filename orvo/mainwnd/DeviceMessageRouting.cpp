/*
 * Turns one device message into changes of window status words and into lines to write, then fills
 * those lines with names. RouteDeviceMessage picks the windows of the device and hands each to the
 * alarm or the record-state routing, which updates its own bits and compares the word with the
 * previous one. A difference becomes a line, and the previous word then catches up, so an
 * unchanged state is not reported again. Lines carry text ids until FormatRoutedLine resolves
 * them, which keeps the routing free of language and name lookups.
 */
#include "DeviceMessageRouting.h"

#include "orvo/engine/OperationLog.h"

#include <algorithm>

namespace {

/** What an alarm bit (0 to 2) writes: category, type column, on and off texts, row. */
struct AlarmBitTexts {
    int category, typeTextId, onTextId, offTextId, logMinor;
};

AlarmBitTexts AlarmTexts(int bit, bool camera) {
    switch (bit) {
    case 0:
        return {1, 379, 427, 918, LOG_ALARM_MOTION};
    case 1:
        return {2, 380, 429, 919, LOG_ALARM_SENSOR};
    default:
        // Bit 2 has two meanings, PIR on a camera and video loss on a recorder, but both share
        // filter category 3.
        return camera ? AlarmBitTexts{3, kPirTypeColumn, 7, 8, LOG_ALARM_PIR}
                      : AlarmBitTexts{3, 331, 433, 920, LOG_ALARM_VIDEO_LOSS};
    }
}

/** A record-state bit (4 to 7): category and type column of the event pane. */
struct RecordBitTexts {
    int category, typeTextId;
};

RecordBitTexts RecordTexts(int bit) {
    switch (bit) {
    case 4:
        return {1, 424};
    case 5:
        return {2, 425};
    case 6:
        return {3, 423};
    default:
        return {4, 938};
    }
}

/** The status bit of a record kind; 0 for a kind that means nothing. The kinds
 *  are the DVR library's: 1 motion, 2 sensor, 4 schedule, 8 manual recording,
 *  from the device's four record-state masks in that order. */
uint32_t RecordKindBit(uint32_t kind) {
    // Matches whole values, not bit masks: 4 gives 0x40, while a combined 3 gives 0 and leaves the
    // word as it is.
    switch (kind) {
    case 1:
        return 0x10;
    case 2:
        return 0x20;
    case 4:
        return 0x40;
    case 8:
        return 0x80;
    default:
        return 0;
    }
}

// Alarms and record states share one word per window; each routing clears only the bits under its
// own mask, so neither wipes the other's state.
constexpr uint32_t kAlarmBits = 0x07;
constexpr uint32_t kRecordBits = 0xF0;
constexpr int kStartRecordText = 864, kStopRecordText = 865;

bool Concerns(const AlarmRecord& r, uint16_t windowChannel) {
    // An alarm input can match twice: type 1 with channel 0 and input 3 concerns the windows of
    // channels 0 and 3.
    return r.channel == windowChannel || (r.type == 1 && r.input == windowChannel);
}

bool RecorderType(uint32_t type) {
    // Keeps the later shift by type inside bits 0 to 2; a larger type would set record-state bits
    // or shift too far.
    return type <= 2;
}

bool CameraType(uint32_t type) {
    return type <= 2 || (type >= 10 && type <= 12);
}

void AlarmLine(std::vector<RoutedLine>* lines, int bit, bool on, bool camera, int channel) {
    const AlarmBitTexts t = AlarmTexts(bit, camera);
    lines->push_back({PaneId::Log, t.category, t.typeTextId, on ? t.onTextId : t.offTextId, channel,
                      t.logMinor});
}

/** Step 5 of the alarm routing: a line and a row for every alarm bit that
 *  changed, then the previous word follows. */
void AlarmChanges(std::vector<RoutedLine>* lines, uint32_t& word, uint32_t& previous, bool camera,
                  int channel) {
    for (int bit = 0; bit < 3; ++bit) {
        const uint32_t mask = 1u << bit;
        // With word 0x05 and previous 0x01 only bit 2 differs, so one "on" line is written.
        if ((word & mask) != (previous & mask))
            AlarmLine(lines, bit, (word & mask) != 0, camera, channel);
    }
    previous = word;
}

void RouteAlarms(const DeviceMessageTarget& target, const _display_port& port, uint32_t& word,
                 uint32_t& previous, const std::vector<AlarmRecord>& records,
                 DeviceMessageRoute* route) {
    const int channel = port.channel;
    if (target.camera) {
        // Set before the record is looked at, so a camera's alarm message asks for a redraw even
        // when nothing changes.
        route->redraw = true;
        // A camera reports one start or stop at a time: only its first record counts.
        if (!records.empty() && CameraType(records[0].type) && Concerns(records[0], port.channel)) {
            const AlarmRecord& r = records[0];
            if (r.type < 10) {
                // Camera bits stay set until their stop arrives, unlike the recorder's, which are
                // rebuilt from each message.
                word |= 1u << r.type;
            } else {
                // Types 10 to 12 map to bits 0 to 2: type 12 turns a word of 0x05 into 0x01.
                const int bit = static_cast<int>(r.type - 10);
                const uint32_t mask = 1u << bit;
                if (!(word & mask)) {
                    // The stop of an alarm not shown is still written.
                    AlarmLine(&route->lines, bit, false, true, channel);
                    // The word has not changed, so the comparison below would find nothing to
                    // write for this stop.
                    return;
                }
                word &= ~mask;
            }
        }
        AlarmChanges(&route->lines, word, previous, true, channel);
        return;
    }
    // A recorder's message is taken as the full current state: with 0x03 before and only a motion
    // record now, the word becomes 0x01 and the sensor's "off" line follows. An empty message ends
    // whatever alarms were on.
    word &= ~kAlarmBits;
    for (const AlarmRecord& r : records)
        if (RecorderType(r.type) && Concerns(r, port.channel)) {
            word |= 1u << r.type;
            route->redraw = true;
        }
    if (word != previous) {
        route->redraw = true;
        AlarmChanges(&route->lines, word, previous, false, channel);
    }
}

void RouteRecordStates(const _display_port& port, uint32_t& word, uint32_t& previous,
                       const std::vector<RecordStateRecord>& records, DeviceMessageRoute* route) {
    // Record states are also a full snapshot, so a kind missing from the message counts as
    // stopped.
    word &= ~kRecordBits;
    for (const RecordStateRecord& r : records)
        if (r.channel == port.channel) {
            word |= RecordKindBit(r.kind);
            route->redraw = true;
        }
    if (word == previous)
        return;
    route->redraw = true;
    for (int bit = 4; bit < 8; ++bit) {
        const uint32_t mask = 1u << bit;
        if ((word & mask) == (previous & mask))
            continue;
        const RecordBitTexts t = RecordTexts(bit);
        route->lines.push_back({PaneId::Event, t.category, t.typeTextId,
                                (word & mask) ? kStartRecordText : kStopRecordText, port.channel,
                                0});
    }
    previous = word;
}

} // namespace

DeviceMessageRoute RouteDeviceMessage(const DeviceMessage& message,
                                      const DeviceMessageTarget& target,
                                      std::span<const _display_port> ports,
                                      std::span<uint32_t> words, std::span<uint32_t> previous,
                                      bool playbackActive) {
    DeviceMessageRoute route;
    if (message.command == DEVICE_MESSAGE_DISK_STATE) {
        // A disk message is finished before the windows are visited: it touches no status word,
        // and the playback flag does not affect its tip.
        if (target.deviceId == 0)
            return route;
        const bool error = message.DiskState() == 1;
        // Channel -1 makes FormatRoutedLine treat the text as a format for the device name.
        if (error)
            route.lines.push_back({PaneId::Log, 4, 1126, 1120, -1, LOG_ALARM_OTHER});
        route.tip = true;
        route.tipMode = message.DiskState();
        route.tipTextId = error ? 1120 : 1121;
        return route;
    }
    const std::vector<AlarmRecord> alarms = message.AlarmRecords();
    const std::vector<RecordStateRecord> states = message.RecordStates();
    // A port index must fit both arrays; ports beyond the shorter one are skipped.
    const size_t windows = std::min(words.size(), previous.size());
    for (const _display_port& port : ports) {
        if (port.index >= windows)
            continue;
        uint32_t& word = words[port.index];
        uint32_t& prev = previous[port.index];
        if (port.source == 0) {
            // Done before the device test, so an empty window is cleared by a message of any
            // device. No "off" lines are written, and the next stream starts from zero.
            word = prev = 0;
            continue;
        }
        // The zero test keeps an unknown login from matching ports whose deviceId is 0.
        if (target.deviceId == 0 || port.deviceId != target.deviceId)
            continue;
        if (message.command == DEVICE_MESSAGE_ALARMS)
            RouteAlarms(target, port, word, prev, alarms, &route);
        else
            RouteRecordStates(port, word, prev, states, &route);
    }
    if (playbackActive)
        route.redraw = false;
    return route;
}

std::string FillFirst(const std::string& format, const std::string& value) {
    const size_t at = format.find("%s");
    if (at == std::string::npos)
        return format;
    // The inserted value is not searched again, so a device name containing "%s" stays literal:
    // "[%s] x" with "A%s" gives "[A%s] x".
    return format.substr(0, at) + value + format.substr(at + 2);
}

PaneLine FormatRoutedLine(const RoutedLine& line, const DeviceNames& names, const TextById& text) {
    PaneLine out;
    out.pane = line.pane;
    out.category = line.category;
    out.type = line.typeTextId == kPirTypeColumn ? std::string("PIR") : text(line.typeTextId);
    out.device = names.device;
    out.logMinor = line.logMinor;
    if (line.channel < 0) {
        out.text = FillFirst(text(line.textId), names.device);
        return out;
    }
    const auto c = static_cast<size_t>(line.channel);
    // A channel number beyond the known names gives an empty name, and the line is still written.
    out.channel = c < names.channels.size() ? names.channels[c] : std::string();
    out.text = text(903) + "[" + names.device + "] " + text(583) + "[" + out.channel +
               "]: " + text(line.textId);
    return out;
}
