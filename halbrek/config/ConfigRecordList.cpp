/*
 * Collects the records of one parse and serialises them behind a single header. Converters fill
 * records in place through the pointers that Add and First return; WriteBlock then sizes the
 * result with BlockLength and copies the list out in order.
 */
#include "ConfigRecordList.h"

#include <cstring>

#include "config/ConfigBlockHeader.h"

uint8_t* ConfigRecordList::Add(uint32_t id, size_t size) {
    Record r;
    r.id = id;
    r.bytes.assign(size, 0);
    m_records.push_back(std::move(r));
    // The pointer stays good when later records are added: growing m_records moves each Record,
    // and a moved vector keeps its buffer.
    return m_records.back().bytes.data();
}

uint8_t* ConfigRecordList::First(uint32_t id) {
    for (Record& r : m_records)
        if (r.id == id)
            return r.bytes.data();
    return nullptr;
}

size_t ConfigRecordList::CountOf(uint32_t id) const {
    size_t n = 0;
    for (const Record& r : m_records)
        n += r.id == id ? 1 : 0;
    return n;
}

size_t ConfigRecordList::BlockLength() const {
    size_t total = ConfigBlockHeader::kSize;
    for (const Record& r : m_records)
        total += r.bytes.size();
    return total;
}

size_t ConfigRecordList::WriteBlock(std::span<uint8_t> out) const {
    const size_t total = BlockLength();
    if (total > out.size() || m_records.size() > UINT16_MAX ||
        total - ConfigBlockHeader::kSize > UINT32_MAX)
        return 0;
    ConfigBlockHeader h;
    if (!m_records.empty()) {
        h.id = static_cast<uint16_t>(m_records.back().id);
        h.recordSize = static_cast<uint16_t>(m_records.back().bytes.size());
        h.recordCount = static_cast<uint16_t>(m_records.size());
    }
    // Records of one block share one size, so this is record size x count.
    h.dataLength = static_cast<uint32_t>(total - ConfigBlockHeader::kSize);
    h.Encode(out.data());
    size_t pos = ConfigBlockHeader::kSize;
    for (const Record& r : m_records) {
        // An empty vector may return null from data(), which memcpy must not be given even for
        // zero bytes.
        if (!r.bytes.empty())
            std::memcpy(out.data() + pos, r.bytes.data(), r.bytes.size());
        pos += r.bytes.size();
    }
    return total;
}
