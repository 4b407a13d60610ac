/*
 * Builds an item block in place, in a buffer the caller owns. The constructor reserves room for
 * the header and all announced entries, so m_pos starts at the data area; each AddItem then fills
 * the next entry slot and advances m_pos past its data. A failure is sticky: later steps refuse,
 * and Finish must be called to get the length or wipe the output.
 */
#include "ConfigItemBlockWriter.h"

#include <cstring>

#include "os/ByteIo.h"

ConfigItemBlockWriter::ConfigItemBlockWriter(std::span<uint8_t> out, uint32_t entryCount)
    : m_out(out), m_entryCount(entryCount) {
    const uint64_t headerEnd =
        config_items::kHeaderSize + static_cast<uint64_t>(entryCount) * ConfigItemEntry::kSize;
    if (entryCount > config_items::kMaxEntries || headerEnd > out.size()) {
        m_failed = true;
        return;
    }
    std::memset(out.data(), 0, static_cast<size_t>(headerEnd));
    platform::os::PutU32(out.data() + config_items::kFirstWordOffset, config_items::kFirstWord);
    platform::os::PutU32(out.data() + config_items::kEntryCountOffset, entryCount);
    platform::os::PutU32(out.data() + config_items::kFormatWordOffset, config_items::kFormatWord);
    // With 2 entries the data area starts at 12 + 2 x 8 = 28.
    m_pos = static_cast<size_t>(headerEnd);
}

uint8_t* ConfigItemBlockWriter::AddItem(DvrItemId id, uint16_t recordCount, size_t dataLength,
                                        uint16_t recordLength) {
    if (m_failed)
        return nullptr;
    // m_pos never exceeds the buffer size, so the subtraction cannot wrap.
    if (m_added >= m_entryCount || dataLength > config_items::kMaxItemLength ||
        dataLength > m_out.size() - m_pos) {
        m_failed = true;
        return nullptr;
    }
    ConfigItemEntry e;
    e.id = id;
    e.recordCount = recordCount;
    e.dataLength = static_cast<uint16_t>(dataLength);
    e.recordLength = recordLength;
    e.Encode(m_out.data() + config_items::kHeaderSize + m_added * ConfigItemEntry::kSize);
    ++m_added;
    uint8_t* data = m_out.data() + m_pos;
    if (dataLength)
        std::memset(data, 0, dataLength);
    m_pos += dataLength;
    return data;
}

bool ConfigItemBlockWriter::AddTrailer(size_t n) {
    if (m_failed || m_added != m_entryCount || n > m_out.size() - m_pos) {
        m_failed = true;
        return false;
    }
    if (n)
        std::memset(m_out.data() + m_pos, 0, n);
    m_pos += n;
    return true;
}

size_t ConfigItemBlockWriter::Finish() {
    if (!m_failed && m_added == m_entryCount)
        return m_pos;
    // m_pos covers header, entries and data written so far; it is 0 when the constructor refused,
    // and then the buffer is left untouched.
    if (m_pos)
        std::memset(m_out.data(), 0, m_pos);
    m_failed = true;
    m_pos = 0;
    return 0;
}
