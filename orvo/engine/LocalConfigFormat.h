#pragma once
/**
 * Layout of config/config.dat and of its two local records.
 *
 * File (little-endian): the 488-byte LocalConfigHeader {u32 header size 488,
 * u32 format version 20101123, u32 end of data, u32 block count, u32 check
 * word 0, 468-byte LocalDeviceRecord}, 32 zero bytes, then from offset 520
 * the blocks, each a 12-byte ConfigBlockHeader followed by its records, with
 * no gaps, up to the end of data.
 *
 * Pure code; any thread.
 */
#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

namespace local_config {

constexpr uint32_t kHeaderSize = 488;
constexpr uint32_t kFormatVersion = 20101123;
constexpr uint32_t kFirstBlockOffset = 520;
constexpr uint32_t kCheckWord = 0;
constexpr size_t kDeviceRecordSize = 468;
constexpr size_t kDeviceRecordOffset = 20;
static_assert(kDeviceRecordOffset + kDeviceRecordSize == kHeaderSize);

constexpr uint16_t kLocalFoldersType = 0x0F01;
constexpr uint16_t kLogKeepingType = 0x0F02;
constexpr uint32_t kLocalFoldersSize = 412;
constexpr uint32_t kLogKeepingSize = 12;
constexpr size_t kFolderFieldSize = 132;

/** With the standard device record the new file holds 58 blocks and is this long. */
constexpr uint32_t kStandardBlockCount = 58;
constexpr uint32_t kStandardFileSize = 641932;

} // namespace local_config

/** The device description the default blocks are sized for (a 0x0101 record). */
struct LocalDeviceRecord {
    std::array<uint8_t, local_config::kDeviceRecordSize> bytes{};

    uint8_t AudioChannels() const { return bytes[456]; }
    uint8_t VideoInputs() const { return bytes[457]; }
    /** The 8-bit sum of video inputs and further video channels. */
    uint8_t AllVideoChannels() const { return static_cast<uint8_t>(bytes[457] + bytes[458]); }
    uint8_t AlarmInputs() const { return bytes[459]; }
    uint8_t AlarmOutputs() const { return bytes[460]; }

    /** The record every caller passes: 8 audio channels, 16 video inputs, 16
     *  further channels, 20 alarm inputs, 4 alarm outputs, flags 463-465 set. */
    static LocalDeviceRecord Standard();
};

struct LocalConfigHeader {
    uint32_t headerSize = 0;
    uint32_t version = 0;
    uint32_t endOfData = 0;
    uint32_t blockCount = 0;
    uint32_t checkWord = 0;
    LocalDeviceRecord device;

    void Encode(uint8_t* p) const; ///< writes kHeaderSize bytes
    static LocalConfigHeader Decode(const uint8_t* p);
};

/** Record 0x0F01: the snapshot, backup and local-record folders and the pack time. */
struct LocalFoldersRecord {
    std::string snapshotFolder;
    uint32_t snapshotReserved = 0;
    std::string backupFolder;
    uint32_t backupReserved = 0;
    std::string recordFolder;
    uint32_t packMinutes = 15;

    /** Writes the 412-byte record; false (nothing written) when a folder does
     *  not fit its 132-byte field with its terminator. */
    bool Encode(uint8_t* p) const;
    /** Reads a 412-byte record; false when a folder field is not terminated. */
    static bool Decode(const uint8_t* p, LocalFoldersRecord* out);
};

/** Record 0x0F02: keeping codes 0 = 1 day, 1 = 15 days, 2 = 30 days, other = never purge. */
struct LogKeepingRecord {
    uint32_t alarmLogCode = 1;
    uint32_t operationLogCode = 1;

    void Encode(uint8_t* p) const;
    static LogKeepingRecord Decode(const uint8_t* p);
    /** Days kept for a code, or 0 when rows are never purged. */
    static int KeepDays(uint32_t code);
};
