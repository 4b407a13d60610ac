#pragma once
/**
 * Index of a ConfigItemBlock (see ConfigItemBlock.h): its entries in block
 * order and a private copy of the items' data, followed by one extra zero byte
 * so that a text item at the very end of a reply is always terminated.
 *
 * Load rejects the whole block when its entry count is 65536 or more, or when
 * its entries or data run past the length it was received with: a cut block
 * written back would zero the device's fields. Pure code; one thread at a time.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ConfigItemBlock.h"

struct ConfigItemTableEntry {
    DvrItemId id = 0;
    uint16_t recordCount = 0;
    uint16_t dataLength = 0;
    uint16_t recordLength = 0;
    size_t offset = 0; ///< offset of the item's data in the table's copy
};

class ConfigItemTable {
public:
    /** Indexes the block in bytes, replacing any earlier load. False (table
     *  left empty) for a malformed block, as described above. */
    bool Load(std::span<const uint8_t> bytes);

    /** Data of the first entry, in block order, with this id; false when none. */
    bool Find(DvrItemId id, const uint8_t*& data, uint16_t& length) const;
    bool Find(DvrItemId id, std::span<const uint8_t>& data) const;

    const std::vector<ConfigItemTableEntry>& Entries() const { return m_entries; }
    size_t Count() const { return m_entries.size(); }
    /** 12 + 8n + the sum of the data lengths of the loaded block. */
    size_t TotalLength() const { return m_totalLength; }
    /** Data of one entry of this table. */
    std::span<const uint8_t> Data(const ConfigItemTableEntry& entry) const;

private:
    void Clear();

    std::vector<ConfigItemTableEntry> m_entries;
    std::vector<uint8_t> m_data; // the data area plus one zero byte
    size_t m_totalLength = 0;
};
