/*
 * Collects block headers and block data in two separate vectors, because the set stores all
 * headers before any data. Add fills both in step, and Write puts the fixed words in front.
 */
#include "ConfigBlockSetWriter.h"

#include <cstring>

#include "os/ByteIo.h"

bool ConfigBlockSetWriter::Add(ConfigBlockHeader header, std::span<const uint8_t> data) {
    if (data.size() > UINT32_MAX || m_headers.size() >= config_set::kMaxEntries)
        return false;
    header.dataLength = static_cast<uint32_t>(data.size());
    m_headers.push_back(header);
    // Data is joined without separators; only the lengths in the headers, in the same order, tell
    // where a block ends.
    m_data.insert(m_data.end(), data.begin(), data.end());
    return true;
}

size_t ConfigBlockSetWriter::Length() const {
    // Two blocks of 40 and 60 bytes give 12 + 24 + 100 = 136.
    return config_set::kHeaderSize + m_headers.size() * ConfigBlockHeader::kSize + m_data.size();
}

size_t ConfigBlockSetWriter::Write(std::span<uint8_t> out) const {
    const size_t length = Length();
    if (out.size() < length)
        return 0;
    uint8_t* p = out.data();
    platform::os::PutU32(p + config_set::kFirstWordOffset, config_set::kFirstWord);
    platform::os::PutU32(p + config_set::kBlockCountOffset,
                         static_cast<uint32_t>(m_headers.size()));
    platform::os::PutU32(p + config_set::kFormatWordOffset, m_formatWord);
    p += config_set::kHeaderSize;
    for (const ConfigBlockHeader& h : m_headers) {
        h.Encode(p);
        p += ConfigBlockHeader::kSize;
    }
    if (!m_data.empty())
        std::memcpy(p, m_data.data(), m_data.size());
    return length;
}

std::vector<uint8_t> ConfigBlockSetWriter::Build() const {
    // Sized by Length, so Write cannot fail for lack of room.
    std::vector<uint8_t> out(Length());
    Write(out);
    return out;
}
