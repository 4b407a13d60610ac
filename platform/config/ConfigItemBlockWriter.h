#pragma once
/**
 * Writes a ConfigItemBlock (see ConfigItemBlock.h) straight into a caller's
 * buffer, without allocating. The entry count is fixed up front; each AddItem
 * writes its entry and hands back its zeroed data area to fill.
 *
 * Every step checks the room left: an item that does not fit, an item longer
 * than 65535 bytes, or more items than announced fails the writer, and Finish
 * then returns 0. What was partly written is zeroed again by Finish, so a
 * failed build leaves nothing behind in the output. Pure code; one thread.
 */
#include <cstddef>
#include <cstdint>
#include <span>

#include "ConfigItemBlock.h"

class ConfigItemBlockWriter {
public:
    ConfigItemBlockWriter(std::span<uint8_t> out, uint32_t entryCount);

    /**
     * Adds the next entry {id, recordCount, dataLength, recordLength} and returns
     * a pointer to its dataLength zeroed bytes, or null when the writer fails.
     * dataLength 0 gives a non-null pointer that must not be written.
     */
    uint8_t* AddItem(DvrItemId id, uint16_t recordCount, size_t dataLength, uint16_t recordLength);

    /** Adds n zero bytes after the items' data (some device blocks carry such a
     *  trailer). Allowed once every announced entry was added; false and the
     *  writer fails otherwise or when they do not fit. */
    bool AddTrailer(size_t n);

    bool ok() const { return !m_failed; }
    /** Length written so far. */
    size_t Length() const { return m_pos; }
    /**
     * Completes the block: the total length, or 0 when the writer failed or
     * fewer entries were added than announced (the output is then zeroed over
     * what was written).
     */
    size_t Finish();

    /** 12 + 8 x entries + data: the length a block of these sizes takes. */
    static constexpr size_t BlockLength(size_t entries, size_t data) {
        return config_items::kHeaderSize + entries * ConfigItemEntry::kSize + data;
    }

private:
    std::span<uint8_t> m_out;
    uint32_t m_entryCount;
    uint32_t m_added = 0;
    size_t m_pos = 0;
    bool m_failed = false;
};
