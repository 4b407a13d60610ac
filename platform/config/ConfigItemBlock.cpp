/*
 * Converts one item entry between its 8-byte wire form and the struct, field by field at fixed
 * offsets. Neither direction checks bounds, so the caller must guarantee kSize bytes at p.
 */
#include "ConfigItemBlock.h"

#include "os/ByteIo.h"

ConfigItemEntry ConfigItemEntry::Decode(const uint8_t* p) {
    ConfigItemEntry e;
    e.id = platform::os::GetU16(p + kIdOffset);
    e.recordCount = platform::os::GetU16(p + kRecordCountOffset);
    e.dataLength = platform::os::GetU16(p + kDataLengthOffset);
    e.recordLength = platform::os::GetU16(p + kRecordLengthOffset);
    return e;
}

void ConfigItemEntry::Encode(uint8_t* p) const {
    platform::os::PutU16(p + kIdOffset, id);
    platform::os::PutU16(p + kRecordCountOffset, recordCount);
    platform::os::PutU16(p + kDataLengthOffset, dataLength);
    platform::os::PutU16(p + kRecordLengthOffset, recordLength);
}
