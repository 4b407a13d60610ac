/*
 * Turns a received block set into a searchable index that no longer depends on the caller's
 * buffer. Load checks the sizes, walks the headers and copies the data area; the lookups then hand
 * out views into that copy. Those views and entry pointers end with the next Load or with the
 * table.
 */
#include "ConfigBlockTable.h"

#include "os/ByteIo.h"

void ConfigBlockTable::Clear() {
    m_entries.clear();
    m_data.clear();
    m_totalLength = 0;
}

bool ConfigBlockTable::Load(std::span<const uint8_t> bytes) {
    Clear();
    if (bytes.size() < config_set::kHeaderSize)
        return false;
    const uint32_t count = platform::os::GetU32(bytes.data() + config_set::kBlockCountOffset);
    if (count > config_set::kMaxEntries)
        return false;
    const uint64_t headersEnd =
        config_set::kHeaderSize + static_cast<uint64_t>(count) * ConfigBlockHeader::kSize;
    if (headersEnd > bytes.size())
        return false;

    // Entries gather in a local vector, so a rejection halfway leaves the table as empty as Clear
    // made it.
    std::vector<ConfigBlockEntry> entries;
    entries.reserve(count);
    uint64_t dataTotal = 0;
    const uint64_t available = bytes.size() - headersEnd;
    for (uint32_t i = 0; i < count; ++i) {
        const ConfigBlockHeader h = ConfigBlockHeader::Decode(
            bytes.data() + config_set::kHeaderSize + i * ConfigBlockHeader::kSize);
        ConfigBlockEntry e;
        e.id = h.id;
        e.recordCount = h.recordCount;
        e.recordSize = h.recordSize;
        e.dataLength = h.dataLength;
        // A block starts where the earlier ones end: data lengths 10, 0 and 5 give offsets 0, 10
        // and 10, and a total of 15.
        e.offset = static_cast<size_t>(dataTotal);
        dataTotal += h.dataLength;
        // A block whose data runs past what was received rejects the set.
        if (dataTotal > available)
            return false;
        entries.push_back(e);
    }
    const uint8_t* dataStart = bytes.data() + headersEnd;
    m_data.assign(dataStart, dataStart + dataTotal);
    m_entries = std::move(entries);
    m_totalLength = static_cast<size_t>(headersEnd + dataTotal);
    return true;
}

const ConfigBlockEntry* ConfigBlockTable::FindEntry(uint16_t id) const {
    for (const ConfigBlockEntry& e : m_entries)
        if (e.id == id)
            return &e;
    return nullptr;
}

std::span<const uint8_t> ConfigBlockTable::Data(const ConfigBlockEntry& entry) const {
    // Subtracting after the first test avoids forming offset plus length, which could wrap.
    if (entry.offset > m_data.size() || entry.dataLength > m_data.size() - entry.offset)
        return {};
    return std::span<const uint8_t>(m_data).subspan(entry.offset, entry.dataLength);
}

bool ConfigBlockTable::Find(uint16_t id, std::span<const uint8_t>& data) const {
    const ConfigBlockEntry* e = FindEntry(id);
    if (!e) {
        data = {};
        return false;
    }
    data = Data(*e);
    return true;
}

// On a miss data and length keep their old values, unlike the span overload, which empties its
// output.
bool ConfigBlockTable::Find(uint16_t id, const uint8_t*& data, uint32_t& length) const {
    std::span<const uint8_t> s;
    if (!Find(id, s))
        return false;
    data = s.data();
    length = static_cast<uint32_t>(s.size());
    return true;
}
