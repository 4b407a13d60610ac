#pragma once
/**
 * The 12-byte header of a public configuration block, and the public block
 * itself (a header followed by equal-sized records). The same header heads
 * every block of a block set and of the local configuration file.
 *
 * Layout (little-endian): u16 id, u16 record count, u16 record size,
 * u16 reserved (0), u32 data length (record count x record size).
 * Pure code; any thread.
 */
#include <cstddef>
#include <cstdint>
#include <span>

struct ConfigBlockHeader {
    static constexpr size_t kSize = 12;
    static constexpr size_t kIdOffset = 0;
    static constexpr size_t kRecordCountOffset = 2;
    static constexpr size_t kRecordSizeOffset = 4;
    static constexpr size_t kReservedOffset = 6;
    static constexpr size_t kDataLengthOffset = 8;

    uint16_t id = 0;
    uint16_t recordCount = 0;
    uint16_t recordSize = 0;
    uint16_t reserved = 0;
    uint32_t dataLength = 0;

    /** Reads a header from at least kSize bytes. */
    static ConfigBlockHeader Decode(const uint8_t* p);
    /** Writes the header into at least kSize bytes. */
    void Encode(uint8_t* p) const;

    /** 12 + the data length: the total length of the public block. */
    uint64_t TotalLength() const { return kSize + static_cast<uint64_t>(dataLength); }
};
static_assert(ConfigBlockHeader::kDataLengthOffset + 4 == ConfigBlockHeader::kSize);

/** A public block seen in place: its header and its data (the records). */
struct ConfigBlockView {
    ConfigBlockHeader header;
    std::span<const uint8_t> data;

    /** Record n of the block, or an empty span when n is past the records or
     *  the header's count and size do not fit the data. */
    std::span<const uint8_t> Record(size_t n) const;
};

/**
 * Reads the public block at the start of bytes. False when fewer than 12
 * bytes are given or the header's data length runs past the end; the header's
 * record count and size are not checked against the data length (callers that
 * index records use ConfigBlockView::Record, which does).
 */
bool ReadConfigBlock(std::span<const uint8_t> bytes, ConfigBlockView& block);

/**
 * Writes a public block: the header (its data length set to data.size()) and
 * the data. Returns the bytes written, or 0 (nothing written) when out is too
 * small or the data is longer than a u32 length.
 */
size_t WriteConfigBlock(ConfigBlockHeader header, std::span<const uint8_t> data,
                        std::span<uint8_t> out);
