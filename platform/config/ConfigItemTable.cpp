/*
 * Indexes a received item block and answers lookups from its own copy of the data. Load validates
 * the counts and lengths before it publishes anything, and the Find overloads go through Data to
 * cut a view out of the copy. Pointers and spans handed out end with the next Load.
 */
#include "ConfigItemTable.h"

#include "os/ByteIo.h"

void ConfigItemTable::Clear() {
    m_entries.clear();
    m_data.clear();
    m_totalLength = 0;
}

bool ConfigItemTable::Load(std::span<const uint8_t> bytes) {
    Clear();
    if (bytes.size() < config_items::kHeaderSize)
        return false;
    const uint32_t count = platform::os::GetU32(bytes.data() + config_items::kEntryCountOffset);
    if (count > config_items::kMaxEntries)
        return false;
    const uint64_t entriesEnd =
        config_items::kHeaderSize + static_cast<uint64_t>(count) * ConfigItemEntry::kSize;
    if (entriesEnd > bytes.size())
        return false;

    std::vector<ConfigItemTableEntry> entries;
    entries.reserve(count);
    uint64_t dataTotal = 0;
    const uint64_t available = bytes.size() - entriesEnd;
    for (uint32_t i = 0; i < count; ++i) {
        const ConfigItemEntry e = ConfigItemEntry::Decode(bytes.data() + config_items::kHeaderSize +
                                                          i * ConfigItemEntry::kSize);
        ConfigItemTableEntry t;
        t.id = e.id;
        t.recordCount = e.recordCount;
        t.dataLength = e.dataLength;
        t.recordLength = e.recordLength;
        // Items lie back to back, so the running total before adding is the offset: lengths 4 and
        // 6 give offsets 0 and 4.
        t.offset = static_cast<size_t>(dataTotal);
        dataTotal += e.dataLength;
        if (dataTotal > available)
            return false;
        entries.push_back(t);
    }
    const uint8_t* dataStart = bytes.data() + entriesEnd;
    // Reserving the extra byte up front keeps push_back from reallocating the copy.
    m_data.reserve(static_cast<size_t>(dataTotal) + 1);
    m_data.assign(dataStart, dataStart + dataTotal);
    m_data.push_back(0);
    m_entries = std::move(entries);
    m_totalLength = static_cast<size_t>(entriesEnd + dataTotal);
    return true;
}

std::span<const uint8_t> ConfigItemTable::Data(const ConfigItemTableEntry& entry) const {
    // The last byte is the added terminator, not item data, so the limit is size() - 1. The empty
    // test comes first because before a successful Load that subtraction would wrap.
    if (m_data.empty() || entry.offset > m_data.size() - 1 ||
        entry.dataLength > m_data.size() - 1 - entry.offset)
        return {};
    return std::span<const uint8_t>(m_data).subspan(entry.offset, entry.dataLength);
}

bool ConfigItemTable::Find(DvrItemId id, std::span<const uint8_t>& data) const {
    for (const ConfigItemTableEntry& e : m_entries) {
        if (e.id == id) {
            data = Data(e);
            return true;
        }
    }
    data = {};
    return false;
}

bool ConfigItemTable::Find(DvrItemId id, const uint8_t*& data, uint16_t& length) const {
    std::span<const uint8_t> s;
    if (!Find(id, s))
        return false;
    data = s.data();
    // The cast loses nothing, as an entry's dataLength is itself a u16.
    length = static_cast<uint16_t>(s.size());
    return true;
}
