#pragma once
/**
 * Index of a block set (see ConfigBlockSet.h): the blocks' headers in set
 * order and a private copy of their data.
 *
 * Load rejects the whole set when its block count is 65536 or more, or when
 * its headers or data run past the length it was received with; a cut set
 * is never indexed, so nothing is built from half a block. Pure code; one
 * thread at a time.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ConfigBlockHeader.h"
#include "ConfigBlockSet.h"

struct ConfigBlockEntry {
    uint16_t id = 0;          ///< low 16 bits of the header's first word
    uint16_t recordCount = 0; ///< the header's second u16 (read for the user table)
    uint16_t recordSize = 0;  ///< the header's u16 record size (not relied upon)
    uint32_t dataLength = 0;  ///< the header's u32 data length (the one length used)
    size_t offset = 0;        ///< offset of the block's data in the table's copy
};

class ConfigBlockTable {
public:
    /**
     * Indexes the set in bytes. Replaces any earlier load. False (table left
     * empty) when the set is shorter than its header, has 65536 or more blocks,
     * or its headers or data run past bytes.size(). Bytes after the last
     * block's data are ignored.
     */
    bool Load(std::span<const uint8_t> bytes);

    /** Data of the first block, in set order, whose id is id; false when none. */
    bool Find(uint16_t id, const uint8_t*& data, uint32_t& length) const;
    /** The same as a span; empty span and false when none. */
    bool Find(uint16_t id, std::span<const uint8_t>& data) const;
    /** First entry whose id is id, or null. */
    const ConfigBlockEntry* FindEntry(uint16_t id) const;

    const std::vector<ConfigBlockEntry>& Entries() const { return m_entries; }
    size_t Count() const { return m_entries.size(); }
    /** 12 + 12n + the sum of the data lengths of the loaded set. */
    size_t TotalLength() const { return m_totalLength; }
    /** Data of one entry of this table. */
    std::span<const uint8_t> Data(const ConfigBlockEntry& entry) const;

private:
    void Clear();

    std::vector<ConfigBlockEntry> m_entries;
    std::vector<uint8_t> m_data;
    size_t m_totalLength = 0;
};
