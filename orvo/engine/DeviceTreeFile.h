#pragma once
/**
 * config/rgn_dev.bin, the device tree file: its path, and the pure encoder
 * and decoder of its bytes (layout in DeviceTreeRecords.h). The tree manager
 * does the file reads and writes (CDeviceTreeManager::SaveDeviceTree,
 * CreateDeviceTreeFile, LoadDeviceTree).
 *
 * The decoder is strict where a damaged or foreign file would give a wrong
 * tree: a short file, a wrong magic, a record whose parent id names no region
 * read before it (or names a device), a group slot above 4096 are refused.
 * Version and the constant word are not looked at.
 *
 * Pure code; any thread. DeviceTreeFile objects are guarded by their owner.
 */
#include "CTreeNode.h"
#include "DeviceTreeRecords.h"

#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <vector>

/** Why a load, create or save of the tree file failed (Ok after success). */
enum class DeviceTreeResult {
    Ok = 0,
    Created,         ///< the file was missing and was created empty (a success)
    NoTree,          ///< no root or no channel table to work on
    FolderFailed,    ///< the config folder could not be made
    CreateFailed,    ///< the empty file could not be written
    ReadFailed,      ///< the file exists but could not be read
    TooLarge,        ///< larger than any tree file (kMaxFileSize)
    Truncated,       ///< the file ends inside a record its header counts
    BadMagic,        ///< not "DHDR"
    UnknownParent,   ///< a record's parent id names no region read before it
    BadGroupSlot,    ///< a group slot holds a value above 4096
    WriteFailed,     ///< the new file could not be written; the old one stays
    BadVersion,      ///< an exchange file whose version is not 1
    BadChannelTable, ///< an exchange file without exactly 4096 channel records
    BadLength,       ///< an exchange file longer or shorter than its header counts
};

/** A short English description of a result, for reports (no file content). */
const char* DeviceTreeResultText(DeviceTreeResult result);

/** What a decoded file holds. */
struct DeviceTreeContents {
    DeviceTreeFileHeader header;
    std::unique_ptr<CTreeNode> root = std::make_unique<CTreeNode>(0);
    std::vector<GroupRecord> groups;
    std::vector<ChannelRecord> channels; ///< the first min(count, capacity) records
    uint32_t largestId = 0;              ///< of the regions, devices and groups read
};

class DeviceTreeFile {
public:
    /** Files above this are refused unread (4096 groups and 100000 nodes fit). */
    static constexpr uint64_t kMaxFileSize = 256ull * 1024 * 1024;
    /** Created with this mode: the device records hold login passwords. */
    static constexpr unsigned kFileMode = 0600;

    /** config/rgn_dev.bin in the program folder (read on every call). */
    static std::filesystem::path DefaultPath();

    /**
     * The file of a tree: header, the channel records, the regions then the
     * devices in tree order, the groups in list order. The header counts
     * what is written; the channel count is table.size().
     */
    static std::vector<uint8_t> Encode(const CTreeNode& root, std::span<const GroupRecord> groups,
                                       std::span<const ChannelRecord> table);
    /** The header {"DHDR", 1, 64, 4096, 0, 0, 0} and 4096 zero channel records. */
    static std::vector<uint8_t> EncodeEmpty();
    /**
     * Decodes a file into *out (left partly filled on failure: the caller
     * takes it only after Ok). At most capacity channel records are kept;
     * further ones are skipped.
     */
    static DeviceTreeResult Decode(std::span<const uint8_t> bytes, uint32_t capacity,
                                   DeviceTreeContents* out);
    /**
     * Decodes a device list brought in from outside (an import): stricter than
     * a load, it also refuses a version other than 1, a channel table of any
     * size but 4096 records and a file whose length is not exactly what its
     * header counts. The bytes that pass are a file the program itself writes.
     */
    static DeviceTreeResult DecodeExchange(std::span<const uint8_t> bytes, DeviceTreeContents* out);
    /** The length of the file a header describes (64-bit: counts from outside). */
    static uint64_t FileSizeOf(const DeviceTreeFileHeader& header);

    std::filesystem::path path;  ///< the file worked on
    DeviceTreeFileHeader header; ///< the header last read or written
};
