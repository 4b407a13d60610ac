#pragma once
/**
 * One device message as the device library's message callback lends it,
 * copied into memory the main window owns: command 0 (alarm records of 16
 * bytes), 1 (record-state records of 8 bytes) or 5 (disk state, carried in
 * the length; no bytes). Exactly `length` bytes of the lent buffer are
 * copied for commands 0 and 1, so a short buffer is never read past its end;
 * a trailing part record is not read either. Any thread.
 */
#include <cstdint>
#include <memory>
#include <vector>

enum DeviceMessageCommandId : int32_t {
    DEVICE_MESSAGE_ALARMS = 0,
    DEVICE_MESSAGE_RECORD_STATES = 1,
    DEVICE_MESSAGE_DISK_STATE = 5,
};

/** An alarm record: type (recorder 0 motion, 1 alarm input, 2 video loss;
 *  camera 0 motion, 1 alarm input, 2 PIR, 10 to 12 their stops), alarm
 *  input, channel (0-based), spare. */
struct AlarmRecord {
    static constexpr size_t kSize = 16;
    uint32_t type = 0;
    uint32_t input = 0;
    uint32_t channel = 0;
    uint32_t spare = 0;
};

/** A record-state record: kind (1 motion, 2 sensor, 4 schedule, 8 manual
 *  recording, as the DVR library reports them), channel. */
struct RecordStateRecord {
    static constexpr size_t kSize = 8;
    uint32_t kind = 0;
    uint32_t channel = 0;
};

struct DeviceMessage {
    int32_t command = 0;
    int32_t loginId = 0;
    uint32_t length = 0;
    std::vector<uint8_t> bytes;

    /** The owned copy of a lent message; null for a command other than 0, 1
     *  and 5. A null buffer gives no bytes whatever the length says. */
    static std::unique_ptr<DeviceMessage> Copy(int32_t command, int32_t loginId, const char* buffer,
                                               uint32_t length);

    /** The whole alarm records of a command 0 message, in order. */
    std::vector<AlarmRecord> AlarmRecords() const;
    /** The whole record-state records of a command 1 message, in order. */
    std::vector<RecordStateRecord> RecordStates() const;
    /** Command 5: 1 is a disk error, any other state a good disk. */
    uint32_t DiskState() const { return length; }
};
