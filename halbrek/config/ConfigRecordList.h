#pragma once
/**
 * The public records that a device reply is turned into, in the order they
 * were created; written out as one public block at the end of a parse.
 * Pure code; one parse at a time.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

class ConfigRecordList {
public:
    struct Record {
        uint32_t id = 0;
        std::vector<uint8_t> bytes;
    };

    bool Empty() const { return m_records.empty(); }
    size_t Count() const { return m_records.size(); }
    /** Appends a zeroed record of size bytes and returns its bytes. */
    uint8_t* Add(uint32_t id, size_t size);
    /** The first record of this id in list order, or null. */
    uint8_t* First(uint32_t id);
    /** Number of records of this id. */
    size_t CountOf(uint32_t id) const;
    std::vector<Record>& Records() { return m_records; }
    const std::vector<Record>& Records() const { return m_records; }

    /** Bytes WriteBlock needs: 12 + the sum of the record sizes. */
    size_t BlockLength() const;
    /**
     * Writes the public block: a header whose id and record size are those of
     * the last record, whose record count is the number of records and whose
     * data length is the bytes that follow; then every record in list order.
     * With no records the header is all zero. Returns the block's length, or 0
     * (nothing written) when it does not fit out or has 65536 or more records.
     */
    size_t WriteBlock(std::span<uint8_t> out) const;

private:
    std::vector<Record> m_records;
};
