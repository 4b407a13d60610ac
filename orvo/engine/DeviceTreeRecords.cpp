/*
 * Converts each record of the device tree file to and from its fixed-size byte form, one field at
 * a time at fixed offsets. The Encode and Decode methods check no bounds, so the caller must
 * supply a whole record's bytes. An offset changed in one method must change in its counterpart
 * and in the size constants too, or files already written will be misread.
 */
#include "DeviceTreeRecords.h"

#include "os/ByteIo.h"
#include "os/TextField.h"

#include <cstring>

using platform::os::FieldText;
using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;
using namespace device_tree;

namespace {

void PutText(uint8_t* p, const char (&field)[kTextSize]) {
    // Only the text up to its terminator; the rest of the field is zero.
    const std::string_view text = FieldText(field, kTextSize);
    // Clearing the whole field first keeps characters left behind the terminator, such as the tail
    // of a longer earlier text, out of the file. A text that fills all 64 bytes is written as its
    // first 63, so the last byte stays zero.
    std::memset(p, 0, kTextSize);
    std::memcpy(p, text.data(), text.size() < kTextSize ? text.size() : kTextSize - 1);
}

void GetText(const uint8_t* p, char (&field)[kTextSize]) {
    // A field without terminator keeps its first 63 bytes, cut at a
    // character boundary.
    platform::os::SetFieldCut(field, kTextSize,
                              FieldText(reinterpret_cast<const char*>(p), kTextSize));
}

} // namespace

bool DeviceTreeFileHeader::HasMagic() const {
    // Compared as four raw bytes, because neither array has a terminator.
    return std::memcmp(magic, kMagic, sizeof kMagic) == 0;
}

void DeviceTreeFileHeader::Encode(uint8_t* p) const {
    std::memcpy(p, magic, 4);
    PutU32(p + 4, version);
    PutU32(p + 8, constant);
    PutU32(p + 12, channelRecordCount);
    PutU32(p + 16, regionCount);
    PutU32(p + 20, deviceCount);
    PutU32(p + 24, groupCount);
}

DeviceTreeFileHeader DeviceTreeFileHeader::Decode(const uint8_t* p) {
    DeviceTreeFileHeader h;
    std::memcpy(h.magic, p, 4);
    h.version = GetU32(p + 4);
    h.constant = GetU32(p + 8);
    h.channelRecordCount = GetU32(p + 12);
    h.regionCount = GetU32(p + 16);
    h.deviceCount = GetU32(p + 20);
    h.groupCount = GetU32(p + 24);
    return h;
}

std::string_view ChannelRecord::Name() const {
    return FieldText(name, kTextSize);
}

void ChannelRecord::Encode(uint8_t* p) const {
    PutU32(p, deviceId);
    PutU32(p + 4, channelId);
    p[8] = channelNumber;
    // Written back as read, so loading and saving a file does not change these bytes.
    std::memcpy(p + 9, reserved, 3);
    PutText(p + 12, name);
}

ChannelRecord ChannelRecord::Decode(const uint8_t* p) {
    ChannelRecord r;
    r.deviceId = GetU32(p);
    r.channelId = GetU32(p + 4);
    r.channelNumber = p[8];
    std::memcpy(r.reserved, p + 9, 3);
    GetText(p + 12, r.name);
    return r;
}

void RegionRecord::Encode(uint8_t* p) const {
    PutU32(p, id);
    PutU32(p + 4, parentId);
    PutText(p + 8, name);
}

RegionRecord RegionRecord::Decode(const uint8_t* p) {
    RegionRecord r;
    r.id = GetU32(p);
    r.parentId = GetU32(p + 4);
    GetText(p + 8, r.name);
    return r;
}

// The four texts lie 64 bytes apart, at 12, 76, 140 and 204, and the last field ends at 268 + 4 =
// 272. These offsets are literals and do not follow kTextSize if it changes.
void DeviceRecord::Encode(uint8_t* p) const {
    PutU32(p, id);
    PutU32(p + 4, parentId);
    PutU16(p + 8, port);
    PutU16(p + 10, channelCount);
    PutText(p + 12, address);
    PutText(p + 76, user);
    PutText(p + 140, password);
    PutText(p + 204, name);
    PutU32(p + 268, deviceKind);
}

DeviceRecord DeviceRecord::Decode(const uint8_t* p) {
    DeviceRecord r;
    r.id = GetU32(p);
    r.parentId = GetU32(p + 4);
    r.port = GetU16(p + 8);
    r.channelCount = GetU16(p + 10);
    GetText(p + 12, r.address);
    GetText(p + 76, r.user);
    GetText(p + 140, r.password);
    GetText(p + 204, r.name);
    r.deviceKind = GetU32(p + 268);
    return r;
}

std::string_view GroupRecord::Name() const {
    return FieldText(name, kTextSize);
}

// A slot of 4096 passes as empty and 4097 fails. Decode below stores any value it reads, so a
// caller has to ask here before using the slots, as DeviceTreeFile::Decode does.
bool GroupRecord::SlotsValid() const {
    for (uint32_t slot : slots)
        if (slot > kEmptySlot)
            return false;
    return true;
}

void GroupRecord::Encode(uint8_t* p) const {
    PutU32(p, groupId);
    for (uint32_t i = 0; i < kGroupSlotCount; ++i)
        PutU32(p + 4 + 4 * i, slots[i]);
    PutText(p + 4 + 4 * kGroupSlotCount, name);
}

// Slot i lies at 4 + 4 * i, so slot 4095 is at 16384 and the name follows at 16388, ending at
// 16452.
GroupRecord GroupRecord::Decode(const uint8_t* p) {
    GroupRecord r;
    r.groupId = GetU32(p);
    for (uint32_t i = 0; i < kGroupSlotCount; ++i)
        r.slots[i] = GetU32(p + 4 + 4 * i);
    GetText(p + 4 + 4 * kGroupSlotCount, r.name);
    return r;
}
