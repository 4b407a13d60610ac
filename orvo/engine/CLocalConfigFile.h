#pragma once
/**
 * config/config.dat in the program folder: the program's local settings as
 * typed binary blocks (layout in LocalConfigFormat.h). When the file is
 * missing, Open creates it with the 58 default blocks (LocalConfigDefaults.h).
 * Of the blocks the program reads and writes only 0x0F01 (local folders) and
 * 0x0F02 (log keeping); the others are written once, at creation.
 *
 * Soundness rules of this implementation:
 * - a damaged file (shorter than its header and first block offset, wrong
 *   header size or version, check word not 0, end of data not the file
 *   length, a block running past the end, a block whose data length is not
 *   count x size, a block count that does not match the blocks found) is
 *   refused by Open with a LocalConfigResult that says why, and is never
 *   recreated or overwritten;
 * - the file is written whole through a temporary file and a rename, with
 *   mode 0600 (its default blocks hold credentials); WriteBlocks changes
 *   either every block of its set or none;
 * - a 0x0F01 record whose folder texts are not terminated within their
 *   fields is refused, not cut.
 *
 * Threads: GUI thread only (the main window's initialisation and timer, the
 * local settings dialog). No lock.
 */
#include "LocalConfigFormat.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <span>
#include <vector>

enum class LocalConfigResult {
    Ok = 0,
    NotOpen,        ///< ReadBlocks/WriteBlocks on a closed file
    CreateFailed,   ///< the missing file could not be created
    ReadFailed,     ///< the file exists but could not be read
    TooShort,       ///< shorter than the header and the first block offset
    BadVersion,     ///< header size or format version not as written by this program
    BadCheckWord,   ///< the check word is not 0
    BadLength,      ///< the end of data is not the file length
    BadBlock,       ///< a block runs past the end or its length is not count x size
    BadBlockCount,  ///< the header's block count does not match the blocks found
    NoBlocks,       ///< none of the requested types is in the file
    BadSet,         ///< a block set whose headers or data run past its size
    LengthMismatch, ///< a block of the set is not as long as the file's block
    BadValue,       ///< a value does not fit its field
    WriteFailed,    ///< the new file could not be written; the old one stays
};

/** Frame rates of blocks 0x0403 to 0x0405 are stored scaled: x5 for PAL
 *  (standard 1), x6 otherwise, truncated to 16 bits. */
uint16_t FrameRateToStored(uint32_t value, uint32_t standard);
/** (v + 2) / 5 for PAL, (v + 3) / 6 otherwise; 1 when that gives 0. */
uint16_t FrameRateFromStored(uint32_t value, uint32_t standard);

class CLocalConfigFile {
public:
    /** The single object. */
    static CLocalConfigFile* Instance();

    /** Opens (creating with defaults when missing) and indexes the file.
     *  True at once, changing nothing, when already open. */
    bool Open(const LocalDeviceRecord& device);
    /** Closes the file and empties the index. */
    void Close();
    bool IsOpen() const { return m_open; }

    /**
     * A new block set (u32 12, u32 count, u32 20101123, headers, data) of the
     * requested types that exist, in the caller's order; frame rates of
     * 0x0403-0x0405 converted. False when none exists or the file is closed.
     */
    bool ReadBlocks(std::span<const uint16_t> types, std::vector<uint8_t>* out);
    /**
     * Overwrites the data of each block of the set whose type exists in the
     * file (absent types are skipped). Every present block must be as long as
     * the file's; otherwise nothing is written and the call fails.
     */
    bool WriteBlocks(const uint8_t* set, size_t totalSize);

    /** Why the last Open, ReadBlocks or WriteBlocks failed (Ok after success). */
    LocalConfigResult LastResult() const { return m_lastResult; }
    /** The header copy (valid while open). */
    const LocalConfigHeader& Header() const { return m_header; }
    /** The path of config/config.dat in the program folder. */
    static std::filesystem::path FilePath();

private:
    struct IndexEntry {
        uint16_t type = 0;
        uint16_t recordCount = 0;
        uint16_t recordSize = 0;
        uint32_t dataLength = 0;
        uint32_t offset = 0; // file offset of the block header
    };

    CLocalConfigFile() = default;
    bool Fail(LocalConfigResult result);
    bool CreateDefaults(std::vector<uint8_t>* image);
    bool WriteDefaultBlocks(std::vector<uint8_t>* image);
    bool LoadHeader();
    bool IndexBlocks();
    const IndexEntry* Find(uint16_t type) const;
    /** Records of a block whose frame rates are scaled: the first N, N the
     *  8-bit sum of bytes 457 and 458 of the header's device record. */
    uint32_t ScaledRecords(const IndexEntry& entry) const;

    bool m_open = false;
    uint32_t m_videoStandard = 0; // 1 PAL, else NTSC; nothing changes it
    uint32_t m_checkWord = local_config::kCheckWord;
    LocalDeviceRecord m_device;
    LocalConfigHeader m_header;
    std::vector<IndexEntry> m_index; // ascending block type, first of a type kept
    std::vector<uint8_t> m_image;    // the file's bytes while open
    std::filesystem::path m_path;
    LocalConfigResult m_lastResult = LocalConfigResult::Ok;
};
