#pragma once
// Test helpers: device item blocks, block sets and device information built
// byte by byte, independently of the library's writers.
#include <cstdint>
#include <cstring>
#include <string>
#include <vector>

#include "os/ByteIo.h"

struct RawItem {
    uint16_t id;
    uint16_t count;
    std::vector<uint8_t> data;
    uint16_t recordLength = 0; // 0: data length / count
};

/** A ConfigItemBlock {0, n, 3}, entries, data, then trailer zero bytes.
 *  claimedCount replaces the entry count word when not ~0. */
inline std::vector<uint8_t> RawItemBlock(const std::vector<RawItem>& items,
                                         uint32_t claimedCount = ~0u, size_t trailer = 0) {
    using platform::os::PutU16;
    using platform::os::PutU32;
    std::vector<uint8_t> b(12 + 8 * items.size());
    PutU32(&b[0], 0);
    PutU32(&b[4], claimedCount == ~0u ? static_cast<uint32_t>(items.size()) : claimedCount);
    PutU32(&b[8], 3);
    for (size_t i = 0; i < items.size(); ++i) {
        uint8_t* e = &b[12 + 8 * i];
        const RawItem& it = items[i];
        PutU16(e, it.id);
        PutU16(e + 2, it.count);
        PutU16(e + 4, static_cast<uint16_t>(it.data.size()));
        const uint16_t rl = it.recordLength
                                ? it.recordLength
                                : static_cast<uint16_t>(it.data.size() / (it.count ? it.count : 1));
        PutU16(e + 6, rl);
    }
    for (const RawItem& it : items)
        b.insert(b.end(), it.data.begin(), it.data.end());
    b.resize(b.size() + trailer, 0);
    return b;
}

/** Little-endian u32 values, each in its own 4-byte slot. */
inline std::vector<uint8_t> U32s(const std::vector<uint32_t>& values) {
    std::vector<uint8_t> b(values.size() * 4);
    for (size_t i = 0; i < values.size(); ++i)
        platform::os::PutU32(&b[4 * i], values[i]);
    return b;
}

/** A zero-filled text field of n bytes. */
inline std::vector<uint8_t> Text(const std::string& s, size_t n) {
    std::vector<uint8_t> b(n, 0);
    std::memcpy(b.data(), s.data(), s.size() < n ? s.size() : n);
    return b;
}

inline std::vector<uint8_t> Concat(std::initializer_list<std::vector<uint8_t>> parts) {
    std::vector<uint8_t> out;
    for (const auto& p : parts)
        out.insert(out.end(), p.begin(), p.end());
    return out;
}

/** A 296-byte device information record with the counts the codec reads. */
inline std::vector<uint8_t> DeviceInfo(uint16_t channels, uint8_t audio = 0, uint8_t inputs = 0,
                                       uint8_t outputs = 0) {
    std::vector<uint8_t> info(296, 0);
    info[1] = audio;
    info[2] = inputs;
    info[3] = outputs;
    platform::os::PutU16(&info[28], channels);
    return info;
}

/** The one-block set that a whole-block write hands to the parser:
 *  {12, 1, 3}, {id, 64, length (low 16 bits), 0, length}, the records. */
inline std::vector<uint8_t> WholeBlockSet(uint16_t id, const std::vector<uint8_t>& records) {
    using platform::os::PutU16;
    using platform::os::PutU32;
    std::vector<uint8_t> b(24);
    PutU32(&b[0], 12);
    PutU32(&b[4], 1);
    PutU32(&b[8], 3);
    PutU16(&b[12], id);
    PutU16(&b[14], 64);
    PutU16(&b[16], static_cast<uint16_t>(records.size()));
    PutU16(&b[18], 0);
    PutU32(&b[20], static_cast<uint32_t>(records.size()));
    b.insert(b.end(), records.begin(), records.end());
    return b;
}

/** Little-endian u64 values, each in its own 8-byte slot. */
inline std::vector<uint8_t> U64s(const std::vector<uint64_t>& values) {
    std::vector<uint8_t> b(values.size() * 8);
    for (size_t i = 0; i < values.size(); ++i)
        platform::os::PutU64(&b[8 * i], values[i]);
    return b;
}
