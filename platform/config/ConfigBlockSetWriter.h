#pragma once
/**
 * Builds a block set (see ConfigBlockSet.h) from public blocks. The writer
 * keeps its own copy of every block's data. Pure code; one thread at a time.
 */
#include <cstddef>
#include <cstdint>
#include <span>
#include <vector>

#include "ConfigBlockHeader.h"
#include "ConfigBlockSet.h"

class ConfigBlockSetWriter {
public:
    /** formatWord: config_set::kFormatWordDvr for a parser, kFormatWordLocalFile
     *  for the local configuration file. */
    explicit ConfigBlockSetWriter(uint32_t formatWord = config_set::kFormatWordDvr)
        : m_formatWord(formatWord) {}

    /**
     * Appends a block: its id, record count, record size and reserved word as
     * given, its data length set to data.size(). False (nothing added) when the
     * data is longer than a u32 length or the set already holds the most blocks.
     */
    bool Add(ConfigBlockHeader header, std::span<const uint8_t> data);

    size_t Count() const { return m_headers.size(); }
    /** Bytes that Write produces: 12 + 12n + the data lengths. */
    size_t Length() const;
    /** Writes the set; returns its length, or 0 (nothing written) when out is
     *  smaller than Length(). */
    size_t Write(std::span<uint8_t> out) const;
    /** The set as a new byte vector. */
    std::vector<uint8_t> Build() const;

private:
    uint32_t m_formatWord;
    std::vector<ConfigBlockHeader> m_headers;
    std::vector<uint8_t> m_data;
};
