/*
 * Copies a borrowed device message into owned memory and later cuts the bytes into records. Each
 * parser checks the command first and returns an empty list for another kind, so a caller may run
 * both on one message.
 */
#include "DeviceMessage.h"

#include "os/ByteIo.h"

#include <cstring>

std::unique_ptr<DeviceMessage> DeviceMessage::Copy(int32_t command, int32_t loginId,
                                                   const char* buffer, uint32_t length) {
    if (command != DEVICE_MESSAGE_ALARMS && command != DEVICE_MESSAGE_RECORD_STATES &&
        command != DEVICE_MESSAGE_DISK_STATE)
        return nullptr;
    auto message = std::make_unique<DeviceMessage>();
    message->command = command;
    message->loginId = loginId;
    // Kept even when no bytes are copied, as DiskState reads it; the parsers therefore bound
    // themselves by bytes.size(), not by length.
    message->length = length;
    // The disk state travels in the length; its buffer is not read.
    if (command != DEVICE_MESSAGE_DISK_STATE && buffer && length > 0) {
        message->bytes.resize(length);
        std::memcpy(message->bytes.data(), buffer, length);
    }
    return message;
}

std::vector<AlarmRecord> DeviceMessage::AlarmRecords() const {
    std::vector<AlarmRecord> records;
    if (command != DEVICE_MESSAGE_ALARMS)
        return records;
    // Stops before a partial record: 40 bytes give records at 0 and 16, as 32 + 16 exceeds 40.
    for (size_t at = 0; at + AlarmRecord::kSize <= bytes.size(); at += AlarmRecord::kSize) {
        const uint8_t* p = bytes.data() + at;
        records.push_back({platform::os::GetU32(p), platform::os::GetU32(p + 4),
                           platform::os::GetU32(p + 8), platform::os::GetU32(p + 12)});
    }
    return records;
}

std::vector<RecordStateRecord> DeviceMessage::RecordStates() const {
    std::vector<RecordStateRecord> records;
    if (command != DEVICE_MESSAGE_RECORD_STATES)
        return records;
    // The same bound with 8-byte steps: 20 bytes give two records.
    for (size_t at = 0; at + RecordStateRecord::kSize <= bytes.size();
         at += RecordStateRecord::kSize) {
        const uint8_t* p = bytes.data() + at;
        records.push_back({platform::os::GetU32(p), platform::os::GetU32(p + 4)});
    }
    return records;
}
