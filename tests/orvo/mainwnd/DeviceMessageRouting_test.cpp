// The routing of device messages as plain data: the copy of a lent message,
// the status bits a recorder's and a camera's alarm and record-state reports
// set and clear, the pane lines and alarm rows they write, the disk tip, the
// types that are ignored, and the texts a line is filled with.
#include "orvo/engine/OperationLog.h"
#include "orvo/mainwnd/DeviceMessageRouting.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>

namespace {

constexpr uint32_t kRecorder = 100001, kOther = 100002;

/** Four windows: 0 and 1 show the device's channels 2 and 3, 2 another
 *  device's channel 2, 3 is empty (it last showed the device's channel 2). */
struct RoutingWindows {
    _display_port ports[4] = {};
    uint32_t words[4] = {};
    uint32_t previous[4] = {};

    RoutingWindows() {
        const uint32_t devices[4] = {kRecorder, kRecorder, kOther, kRecorder};
        const uint16_t channels[4] = {2, 3, 2, 2};
        for (uint16_t i = 0; i < 4; ++i) {
            ports[i].index = i;
            ports[i].width = 100;
            ports[i].deviceId = devices[i];
            ports[i].channel = channels[i];
            ports[i].source = i == 3 ? 0 : 1;
        }
    }
    DeviceMessageRoute Route(const DeviceMessage& m, bool camera = false, bool playback = false,
                             uint32_t device = kRecorder) {
        return RouteDeviceMessage(m, {device, camera}, ports, words, previous, playback);
    }
};

DeviceMessage Alarms(std::vector<AlarmRecord> records) {
    DeviceMessage m;
    m.command = DEVICE_MESSAGE_ALARMS;
    for (const AlarmRecord& r : records)
        for (uint32_t v : {r.type, r.input, r.channel, r.spare})
            for (int b = 0; b < 4; ++b)
                m.bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    m.length = static_cast<uint32_t>(m.bytes.size());
    return m;
}

DeviceMessage RecordStates(std::vector<RecordStateRecord> records) {
    DeviceMessage m;
    m.command = DEVICE_MESSAGE_RECORD_STATES;
    for (const RecordStateRecord& r : records)
        for (uint32_t v : {r.kind, r.channel})
            for (int b = 0; b < 4; ++b)
                m.bytes.push_back(static_cast<uint8_t>(v >> (8 * b)));
    m.length = static_cast<uint32_t>(m.bytes.size());
    return m;
}

RoutedLine AlarmLineOf(int category, int type, int text, int channel, int minor) {
    return {PaneId::Log, category, type, text, channel, minor};
}

TEST(DeviceMessageCopy, TakesExactlyTheLentBytes) {
    // 2.5 records: the part record is neither copied past nor read.
    const std::vector<uint8_t> lent = Alarms({{0, 0, 2, 0}, {1, 3, 3, 0}, {2, 0, 1, 0}}).bytes;
    const auto m = DeviceMessage::Copy(0, 7, reinterpret_cast<const char*>(lent.data()), 40);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->bytes.size(), 40u);
    ASSERT_EQ(m->AlarmRecords().size(), 2u);
    EXPECT_EQ(m->AlarmRecords()[1].input, 3u);
    EXPECT_TRUE(m->RecordStates().empty());

    // A recorder's empty report, a disk state (no bytes whatever the buffer),
    // a null buffer and a command the window does not know.
    EXPECT_TRUE(DeviceMessage::Copy(0, 7, "", 0)->AlarmRecords().empty());
    const auto disk = DeviceMessage::Copy(5, 7, reinterpret_cast<const char*>(lent.data()), 1);
    EXPECT_TRUE(disk->bytes.empty());
    EXPECT_EQ(disk->DiskState(), 1u);
    EXPECT_TRUE(DeviceMessage::Copy(1, 7, nullptr, 64)->bytes.empty());
    EXPECT_EQ(DeviceMessage::Copy(2, 7, "x", 1), nullptr);
}

TEST(DeviceMessageRouting, RecorderMotionForThreeSeconds) {
    RoutingWindows w;
    const DeviceMessage motion = Alarms({{0, 0, 2, 0}});
    std::vector<RoutedLine> lines;
    for (int second = 0; second < 3; ++second) {
        const DeviceMessageRoute r = w.Route(motion);
        lines.insert(lines.end(), r.lines.begin(), r.lines.end());
        EXPECT_EQ(w.words[0], 0x01u) << second;
        EXPECT_TRUE(r.redraw);
    }
    EXPECT_EQ(w.words[1], 0u);
    EXPECT_EQ(w.words[2], 0u); // the other device's channel 2
    const DeviceMessageRoute stop = w.Route(Alarms({}));
    lines.insert(lines.end(), stop.lines.begin(), stop.lines.end());
    EXPECT_EQ(w.words[0], 0u);
    EXPECT_EQ(lines, (std::vector<RoutedLine>{AlarmLineOf(1, 379, 427, 2, LOG_ALARM_MOTION),
                                              AlarmLineOf(1, 379, 918, 2, LOG_ALARM_MOTION)}));
}

TEST(DeviceMessageRouting, RecorderAlarmKindsAndIgnoredTypes) {
    struct Case {
        const char* name;
        std::vector<AlarmRecord> records;
        uint32_t word0, word1; ///< channels 2 and 3
        std::vector<RoutedLine> lines;
    };
    const Case cases[] = {
        // An alarm input is reported with input = channel = its number.
        {"sensor 3", {{1, 3, 3, 0}}, 0, 0x02, {AlarmLineOf(2, 380, 429, 3, LOG_ALARM_SENSOR)}},
        // It concerns the window of its input number whatever the channel says.
        {"sensor by input",
         {{1, 2, 0, 0}},
         0x02,
         0,
         {AlarmLineOf(2, 380, 429, 2, LOG_ALARM_SENSOR)}},
        {"video loss",
         {{2, 0, 2, 0}},
         0x04,
         0,
         {AlarmLineOf(3, 331, 433, 2, LOG_ALARM_VIDEO_LOSS)}},
        {"types 3, 9 and 2^31", {{3, 0, 2, 0}, {9, 0, 2, 0}, {0x80000000u, 0, 3, 0}}, 0, 0, {}},
    };
    for (const Case& c : cases) {
        RoutingWindows w;
        w.words[0] = w.previous[0] = 0x08; // the sound bit stays as it is
        const DeviceMessageRoute r = w.Route(Alarms(c.records));
        EXPECT_EQ(w.words[0], c.word0 | 0x08) << c.name;
        EXPECT_EQ(w.words[1], c.word1) << c.name;
        EXPECT_EQ(w.previous[0], w.words[0]) << c.name;
        EXPECT_EQ(r.lines, c.lines) << c.name;
    }
}

TEST(DeviceMessageRouting, CameraStartsAndStops) {
    struct Step {
        AlarmRecord record;
        uint32_t word; ///< window 0's word after the step
        std::vector<RoutedLine> lines;
    };
    const Step steps[] = {
        {{0, 0, 2, 0}, 0x01, {AlarmLineOf(1, 379, 427, 2, LOG_ALARM_MOTION)}},
        {{2, 0, 2, 0}, 0x05, {AlarmLineOf(3, kPirTypeColumn, 7, 2, LOG_ALARM_PIR)}},
        {{10, 0, 2, 0}, 0x04, {AlarmLineOf(1, 379, 918, 2, LOG_ALARM_MOTION)}},
        // The stop of an alarm not shown still writes its line and row.
        {{11, 0, 2, 0}, 0x04, {AlarmLineOf(2, 380, 919, 2, LOG_ALARM_SENSOR)}},
        {{12, 0, 2, 0}, 0x00, {AlarmLineOf(3, kPirTypeColumn, 8, 2, LOG_ALARM_PIR)}},
        // Another channel's start, and types no camera sends, change nothing here.
        {{0, 0, 3, 0}, 0x00, {AlarmLineOf(1, 379, 427, 3, LOG_ALARM_MOTION)}},
        {{3, 0, 2, 0}, 0x00, {}},
        {{13, 0, 2, 0}, 0x00, {}},
        {{0x80000000u, 0, 2, 0}, 0x00, {}},
    };
    RoutingWindows w;
    for (const Step& s : steps) {
        const DeviceMessageRoute r = w.Route(Alarms({s.record}), true);
        EXPECT_EQ(w.words[0], s.word) << s.record.type;
        EXPECT_EQ(r.lines, s.lines) << s.record.type;
        EXPECT_TRUE(r.redraw);
    }
    EXPECT_EQ(w.words[1], 0x01u); // channel 3's motion
}

TEST(DeviceMessageRouting, CameraShownInTwoWindowsStopsInBoth) {
    RoutingWindows w;
    w.ports[1].channel = 2;
    w.Route(Alarms({{0, 0, 2, 0}}), true);
    ASSERT_EQ(w.words[0], 0x01u);
    ASSERT_EQ(w.words[1], 0x01u);
    const DeviceMessageRoute r = w.Route(Alarms({{10, 0, 2, 0}}), true);
    EXPECT_EQ(w.words[0], 0u);
    EXPECT_EQ(w.words[1], 0u);
    EXPECT_EQ(r.lines, (std::vector<RoutedLine>(2, AlarmLineOf(1, 379, 918, 2, LOG_ALARM_MOTION))));
}

TEST(DeviceMessageRouting, RecordStatesLightTheRecordBits) {
    RoutingWindows w;
    w.ports[1].channel = 1;
    w.words[1] = w.previous[1] = 0x09; // motion alarm and sound stay
    // Kinds as the DVR library sends them: 1 motion, 4 schedule, 8 manual (the
    // 8 here is another channel's); 16 means nothing.
    const DeviceMessageRoute r =
        w.Route(RecordStates({{1, 1}, {4, 1}, {2, 3}, {16, 1}, {8, 0x80000000u}}));
    EXPECT_EQ(w.words[1], 0x59u);
    EXPECT_EQ(w.previous[1], 0x59u);
    EXPECT_EQ(w.words[0], 0u);
    const std::vector<RoutedLine> started = {{PaneId::Event, 1, 424, 864, 1, 0},
                                             {PaneId::Event, 3, 423, 864, 1, 0}};
    EXPECT_EQ(r.lines, started);
    // The same report again writes nothing; one without kind 1 stops the motion record.
    EXPECT_TRUE(w.Route(RecordStates({{1, 1}, {4, 1}})).lines.empty());
    EXPECT_EQ(w.Route(RecordStates({{4, 1}, {8, 1}})).lines,
              (std::vector<RoutedLine>{{PaneId::Event, 1, 424, 865, 1, 0},
                                       {PaneId::Event, 4, 938, 864, 1, 0}}));
    EXPECT_EQ(w.words[1], 0xC9u);
}

TEST(DeviceMessageRouting, UnknownDeviceOnlyClearsEmptyWindows) {
    for (const DeviceMessage& m : {Alarms({{0, 0, 2, 0}}), RecordStates({{1, 2}})}) {
        RoutingWindows w;
        for (int i = 0; i < 4; ++i)
            w.words[i] = w.previous[i] = 0x11;
        const DeviceMessageRoute r = w.Route(m, false, false, 0);
        EXPECT_TRUE(r.lines.empty());
        EXPECT_FALSE(r.redraw);
        EXPECT_EQ(w.words[0], 0x11u);
        EXPECT_EQ(w.words[2], 0x11u);
        EXPECT_EQ(w.words[3], 0u);
        EXPECT_EQ(w.previous[3], 0u);
    }
}

TEST(DeviceMessageRouting, NoRedrawDuringPlayback) {
    RoutingWindows w;
    const DeviceMessageRoute r = w.Route(Alarms({{0, 0, 2, 0}}), false, true);
    EXPECT_EQ(w.words[0], 0x01u);
    EXPECT_EQ(r.lines.size(), 1u);
    EXPECT_FALSE(r.redraw);
}

TEST(DeviceMessageRouting, DiskErrorAndDiskOk) {
    RoutingWindows w;
    DeviceMessage disk;
    disk.command = DEVICE_MESSAGE_DISK_STATE;
    disk.length = 1;
    DeviceMessageRoute r = w.Route(disk);
    // Written as "Other Alarm", the kind the log pane's fourth box names.
    EXPECT_EQ(r.lines,
              (std::vector<RoutedLine>{{PaneId::Log, 4, 1126, 1120, -1, LOG_ALARM_OTHER}}));
    EXPECT_TRUE(r.tip);
    EXPECT_EQ(r.tipMode, 1u);
    EXPECT_EQ(r.tipTextId, 1120);
    disk.length = 0;
    r = w.Route(disk);
    EXPECT_TRUE(r.lines.empty());
    EXPECT_TRUE(r.tip);
    EXPECT_EQ(r.tipMode, 0u);
    EXPECT_EQ(r.tipTextId, 1121);
    EXPECT_FALSE(w.Route(disk, false, false, 0).tip);
}

TEST(DeviceMessageRouting, LinesAreFilledWithTheNames) {
    const TextById text = [](int id) -> std::string {
        switch (id) {
        case 903:
            return "Device";
        case 583:
            return "Channel";
        case 918:
            return "Stop motion";
        case 379:
            return "Motion";
        case 1120:
            return "[%s]Disk Error %d%%";
        default:
            return "?";
        }
    };
    const DeviceNames names{"Gate", {"Yard", "Door 1"}};
    const PaneLine stop =
        FormatRoutedLine(AlarmLineOf(1, 379, 918, 1, LOG_ALARM_MOTION), names, text);
    EXPECT_EQ(stop, (PaneLine{PaneId::Log, 1, "Motion", "Gate", "Door 1",
                              "Device[Gate] Channel[Door 1]: Stop motion", LOG_ALARM_MOTION}));
    EXPECT_EQ(FormatRoutedLine(AlarmLineOf(3, kPirTypeColumn, 918, 0, 5), names, text).type, "PIR");
    // A disk line: the device name in its format, nothing else read as a format.
    const PaneLine disk = FormatRoutedLine({PaneId::Log, 4, 379, 1120, -1, 4}, names, text);
    EXPECT_EQ(disk.text, "[Gate]Disk Error %d%%");
    EXPECT_EQ(disk.channel, "");
    // A channel past the device's names (an edited device) stays empty.
    EXPECT_EQ(FormatRoutedLine(AlarmLineOf(1, 379, 918, 9, 1), names, text).channel, "");
}

} // namespace
