/*
 * Converts configuration blocks between bytes and structures. ReadConfigBlock decodes the header
 * and lets the view point into the caller's bytes, so these must outlive the view; Record then
 * cuts single records out of it. WriteConfigBlock goes the other way and copies.
 */
#include "ConfigBlockHeader.h"

#include <cstring>

#include "os/ByteIo.h"

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

ConfigBlockHeader ConfigBlockHeader::Decode(const uint8_t* p) {
    ConfigBlockHeader h;
    h.id = GetU16(p + kIdOffset);
    h.recordCount = GetU16(p + kRecordCountOffset);
    h.recordSize = GetU16(p + kRecordSizeOffset);
    h.reserved = GetU16(p + kReservedOffset);
    h.dataLength = GetU32(p + kDataLengthOffset);
    return h;
}

void ConfigBlockHeader::Encode(uint8_t* p) const {
    PutU16(p + kIdOffset, id);
    PutU16(p + kRecordCountOffset, recordCount);
    PutU16(p + kRecordSizeOffset, recordSize);
    PutU16(p + kReservedOffset, reserved);
    PutU32(p + kDataLengthOffset, dataLength);
}

std::span<const uint8_t> ConfigBlockView::Record(size_t n) const {
    const size_t size = header.recordSize;
    if (size == 0 || n >= header.recordCount)
        return {};
    // Computed in 64 bits so the product cannot wrap. With 3 records of 20 bytes but only 50 bytes
    // of data, record 1 ends at 40 and is returned, while record 2 would end at 60 and comes back
    // empty.
    const uint64_t end = (static_cast<uint64_t>(n) + 1) * size;
    if (end > data.size())
        return {};
    return data.subspan(n * size, size);
}

bool ReadConfigBlock(std::span<const uint8_t> bytes, ConfigBlockView& block) {
    if (bytes.size() < ConfigBlockHeader::kSize)
        return false;
    const ConfigBlockHeader h = ConfigBlockHeader::Decode(bytes.data());
    // Subtracting, after the size check above, avoids the overflow that adding 12 to a huge length
    // could cause.
    if (h.dataLength > bytes.size() - ConfigBlockHeader::kSize)
        return false;
    block.header = h;
    block.data = bytes.subspan(ConfigBlockHeader::kSize, h.dataLength);
    return true;
}

size_t WriteConfigBlock(ConfigBlockHeader header, std::span<const uint8_t> data,
                        std::span<uint8_t> out) {
    if (data.size() > UINT32_MAX || out.size() < ConfigBlockHeader::kSize ||
        data.size() > out.size() - ConfigBlockHeader::kSize)
        return 0;
    // Replaces whatever length the caller's header held.
    header.dataLength = static_cast<uint32_t>(data.size());
    header.Encode(out.data());
    if (!data.empty())
        std::memcpy(out.data() + ConfigBlockHeader::kSize, data.data(), data.size());
    return ConfigBlockHeader::kSize + data.size();
}
