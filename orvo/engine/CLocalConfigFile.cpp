/*
 * Keeps a local configuration file in memory as one image and gives access to its blocks by type.
 * Open creates the file with default blocks if it is missing, reads it and checks it, and
 * IndexBlocks then builds a sorted index of offsets into the image. ReadBlocks packs requested
 * blocks into a set, and WriteBlocks applies a set to a copy, replaces the file and only then the
 * image. Both need a successful Open first, and both convert frame rates between the plain values
 * in a set and the multiplied ones in the file. Failing calls leave their reason in m_lastResult.
 */
#include "CLocalConfigFile.h"

#include "GlobalHelpers.h"
#include "LocalConfigDefaults.h"
#include "config/ConfigBlockHeader.h"
#include "config/ConfigBlockSet.h"
#include "config/ConfigBlockTable.h"
#include "os/AtomicFile.h"
#include "os/ByteIo.h"

#include <algorithm>
#include <cstring>
#include <system_error>

using platform::os::GetU16;
using platform::os::GetU32;
using platform::os::PutU16;
using platform::os::PutU32;

namespace {

constexpr unsigned kFileMode = 0600; // the default blocks hold credentials
// Larger files are not config files of this program (the standard one is 627 KiB).
constexpr uint64_t kMaxFileSize = 64ull * 1024 * 1024;
// Position of the 16-bit frame rate inside a record of the scaled types.
constexpr size_t kFrameRateOffset = 6;
constexpr uint32_t kEncodeRecordSize = 16;

bool IsScaledType(uint16_t type) {
    return type >= 0x0403 && type <= 0x0405;
}

} // namespace

// Stores 25 as 125 for standard 1 and 30 as 180 for any other. The result keeps 16 bits, so rates
// above 13107 (factor 5) or 10922 (factor 6) would wrap.
uint16_t FrameRateToStored(uint32_t value, uint32_t standard) {
    return static_cast<uint16_t>(value * (standard == 1 ? 5u : 6u));
}

uint16_t FrameRateFromStored(uint32_t value, uint32_t standard) {
    // Adding about half the divisor rounds to the nearest rate: for standard 1, 127 gives 129 / 5
    // = 25 and 128 gives 130 / 5 = 26. A result of 0 is raised to 1, so a stored 0 does not read
    // back as 0.
    const uint32_t v = standard == 1 ? (value + 2) / 5 : (value + 3) / 6;
    return static_cast<uint16_t>(v == 0 ? 1 : v);
}

CLocalConfigFile* CLocalConfigFile::Instance() {
    static CLocalConfigFile instance;
    return &instance;
}

std::filesystem::path CLocalConfigFile::FilePath() {
    return std::filesystem::path(GetAppDirectory()) / "config" / "config.dat";
}

bool CLocalConfigFile::Fail(LocalConfigResult result) {
    m_lastResult = result;
    return false;
}

// If the file is already open the call succeeds at once and the given device is ignored; call
// Close first to switch. The device goes into the header of a newly created file only, since
// loading replaces the header with the one on disk.
bool CLocalConfigFile::Open(const LocalDeviceRecord& device) {
    if (m_open)
        return true;
    m_device = device;
    m_path = FilePath();
    platform::os::RemoveStaleTemporaries(m_path); // left by writes killed before their rename
    std::error_code ec;
    const bool exists = std::filesystem::exists(m_path, ec);
    // An error here means it is unknown whether the file exists. Going on could overwrite a
    // present file with defaults.
    if (ec)
        return Fail(LocalConfigResult::ReadFailed);
    if (!exists) {
        // Only a missing file is created; a file that exists but cannot be
        // read or is damaged is left as it is.
        std::filesystem::create_directories(m_path.parent_path(), ec);
        std::vector<uint8_t> image;
        if (!CreateDefaults(&image))
            return false; // result set by CreateDefaults
        if (!platform::os::WriteFileAtomic(m_path, image, kFileMode))
            return Fail(LocalConfigResult::CreateFailed);
    }
    // A file just created is read back and checked like an existing one, so both cases share one
    // path.
    m_image.clear();
    if (!platform::os::ReadWholeFile(m_path, &m_image, kMaxFileSize))
        return Fail(LocalConfigResult::ReadFailed);
    if (!LoadHeader()) {
        // Close frees the image but leaves m_lastResult alone, so the reason set by LoadHeader
        // survives.
        Close();
        return false;
    }
    m_open = true;
    m_lastResult = LocalConfigResult::Ok;
    return true;
}

void CLocalConfigFile::Close() {
    m_open = false;
    // Index entries are offsets into the image, so the two must go together.
    m_index.clear();
    m_image.clear();
    m_image.shrink_to_fit();
}

bool CLocalConfigFile::CreateDefaults(std::vector<uint8_t>* image) {
    // The header first with end = 488 and no blocks, then the blocks, then
    // the header again with the final end and count.
    m_header = LocalConfigHeader{};
    m_header.headerSize = local_config::kHeaderSize;
    m_header.version = local_config::kFormatVersion;
    m_header.endOfData = local_config::kHeaderSize;
    m_header.blockCount = 0;
    m_header.checkWord = m_checkWord;
    m_header.device = m_device;
    // Reserves zeroed room for the header, which is encoded only after the blocks have fixed its
    // end and count.
    image->assign(local_config::kFirstBlockOffset, 0);
    if (!WriteDefaultBlocks(image))
        return Fail(LocalConfigResult::BadValue);
    m_header.Encode(image->data());
    return true;
}

// Appends the output of each builder in table order. One failing builder ends the whole creation,
// and as Open writes the file only afterwards, nothing partial reaches the disk.
bool CLocalConfigFile::WriteDefaultBlocks(std::vector<uint8_t>* image) {
    DefaultBlockContext context;
    context.device = m_header.device;
    context.settings = orvo::engine::LoadLocalDefaultSettings();
    context.programFolder = GetAppDirectory();
    for (DefaultBlockBuilder builder : DefaultBlockBuilders()) {
        std::vector<uint8_t> blocks;
        uint32_t size = 0;
        uint16_t count = 0;
        if (!builder(context, &blocks, &size, &count))
            return false;
        image->insert(image->end(), blocks.begin(), blocks.end());
        m_header.blockCount += count;
    }
    m_header.endOfData = static_cast<uint32_t>(image->size());
    return true;
}

// The size is checked first because Decode reads from the raw image. The recorded end must equal
// the file size exactly, so a file cut short or with bytes added is rejected before its blocks are
// walked.
bool CLocalConfigFile::LoadHeader() {
    if (m_image.size() < local_config::kFirstBlockOffset)
        return Fail(LocalConfigResult::TooShort);
    m_header = LocalConfigHeader::Decode(m_image.data());
    if (m_header.headerSize != local_config::kHeaderSize ||
        m_header.version != local_config::kFormatVersion)
        return Fail(LocalConfigResult::BadVersion);
    if (m_header.checkWord != m_checkWord)
        return Fail(LocalConfigResult::BadCheckWord);
    if (m_header.endOfData != m_image.size())
        return Fail(LocalConfigResult::BadLength);
    return IndexBlocks();
}

bool CLocalConfigFile::IndexBlocks() {
    m_index.clear();
    const uint64_t end = m_header.endOfData;
    uint64_t pos = local_config::kFirstBlockOffset;
    uint64_t found = 0;
    while (pos < end) {
        if (end - pos < ConfigBlockHeader::kSize)
            return Fail(LocalConfigResult::BadBlock);
        const ConfigBlockHeader h = ConfigBlockHeader::Decode(m_image.data() + pos);
        // The lengths must agree: 4 records of 16 bytes need a data length of 64. Comparing with
        // the bytes left, instead of adding to pos, keeps a huge length from slipping through by
        // overflow.
        if (h.dataLength != static_cast<uint32_t>(h.recordCount) * h.recordSize ||
            h.TotalLength() > end - pos)
            return Fail(LocalConfigResult::BadBlock);
        ++found;
        IndexEntry entry;
        entry.type = h.id;
        entry.recordCount = h.recordCount;
        entry.recordSize = h.recordSize;
        entry.dataLength = h.dataLength;
        entry.offset = static_cast<uint32_t>(pos);
        // Ordered by type; the first block of a type is the one used.
        auto at = std::lower_bound(m_index.begin(), m_index.end(), entry.type,
                                   [](const IndexEntry& e, uint16_t t) { return e.type < t; });
        // Inserting at the lower bound keeps the index sorted, which the binary search in Find
        // relies on.
        if (at == m_index.end() || at->type != entry.type)
            m_index.insert(at, entry);
        pos += h.TotalLength();
    }
    // Blocks of a repeated type are counted as well, though they get no index entry, so the total
    // can be larger than the index.
    if (found != m_header.blockCount) {
        m_index.clear();
        return Fail(LocalConfigResult::BadBlockCount);
    }
    return true;
}

// Returns null for an absent type. The pointer refers into m_index and is valid only until the
// index is cleared or rebuilt.
const CLocalConfigFile::IndexEntry* CLocalConfigFile::Find(uint16_t type) const {
    auto at = std::lower_bound(m_index.begin(), m_index.end(), type,
                               [](const IndexEntry& e, uint16_t t) { return e.type < t; });
    return at != m_index.end() && at->type == type ? &*at : nullptr;
}

uint32_t CLocalConfigFile::ScaledRecords(const IndexEntry& entry) const {
    if (entry.recordSize < kEncodeRecordSize)
        return 0; // no frame-rate field to convert
    // With 16 video channels and 32 records only the first 16 are converted. Reading and writing
    // both use this limit, so the other records pass through unchanged in both directions.
    const uint32_t n = m_header.device.AllVideoChannels();
    return std::min<uint32_t>(n, entry.recordCount);
}

// Blocks come out in the order requested and types not in the file are skipped; it fails only if
// none is found. The output is assigned at the end, so a failed call leaves it as it was.
bool CLocalConfigFile::ReadBlocks(std::span<const uint16_t> types, std::vector<uint8_t>* out) {
    if (!m_open)
        return Fail(LocalConfigResult::NotOpen);
    std::vector<const IndexEntry*> found;
    for (uint16_t type : types)
        if (const IndexEntry* e = Find(type))
            found.push_back(e);
    if (found.empty())
        return Fail(LocalConfigResult::NoBlocks);
    size_t total = config_set::kHeaderSize;
    for (const IndexEntry* e : found)
        total += ConfigBlockHeader::kSize + e->dataLength;
    std::vector<uint8_t> set(total, 0);
    PutU32(set.data(), config_set::kFirstWord);
    PutU32(set.data() + 4, static_cast<uint32_t>(found.size()));
    PutU32(set.data() + 8, config_set::kFormatWordLocalFile);
    // All block headers come first, then all data in the same order. With two blocks the data
    // starts two header lengths after the set header, and the two positions advance separately.
    size_t headerAt = config_set::kHeaderSize;
    size_t dataAt = config_set::kHeaderSize + found.size() * ConfigBlockHeader::kSize;
    for (const IndexEntry* e : found) {
        std::memcpy(set.data() + headerAt, m_image.data() + e->offset, ConfigBlockHeader::kSize);
        uint8_t* data = set.data() + dataAt;
        std::memcpy(data, m_image.data() + e->offset + ConfigBlockHeader::kSize, e->dataLength);
        // The conversion changes the copy in the set: a stored 125 becomes 25 for standard 1,
        // while the image keeps 125.
        if (IsScaledType(e->type)) {
            const uint32_t records = ScaledRecords(*e);
            for (uint32_t k = 0; k < records; ++k) {
                uint8_t* field = data + static_cast<size_t>(k) * e->recordSize + kFrameRateOffset;
                PutU16(field, FrameRateFromStored(GetU16(field), m_videoStandard));
            }
        }
        headerAt += ConfigBlockHeader::kSize;
        dataAt += e->dataLength;
    }
    *out = std::move(set);
    m_lastResult = LocalConfigResult::Ok;
    return true;
}

bool CLocalConfigFile::WriteBlocks(const uint8_t* set, size_t totalSize) {
    if (!m_open)
        return Fail(LocalConfigResult::NotOpen);
    ConfigBlockTable table;
    if (!set || !table.Load(std::span<const uint8_t>(set, totalSize)))
        return Fail(LocalConfigResult::BadSet);
    // Every block is checked and applied to a copy first; the file is
    // replaced only when the whole set is good.
    std::vector<uint8_t> image = m_image;
    for (const ConfigBlockEntry& block : table.Entries()) {
        const IndexEntry* e = Find(block.id);
        // Types the file does not hold are passed over without an error, so success does not mean
        // that every block was stored.
        if (!e)
            continue;
        // Blocks are overwritten in place. An equal length keeps the offsets of later blocks, the
        // index and the recorded end valid.
        if (block.dataLength != e->dataLength)
            return Fail(LocalConfigResult::LengthMismatch);
        const std::span<const uint8_t> data = table.Data(block);
        // Only the data is replaced; the block header in the file stays as it is.
        uint8_t* target = image.data() + e->offset + ConfigBlockHeader::kSize;
        std::memcpy(target, data.data(), data.size());
        // The decoded folders are not used further: decoding serves as the check, and one bad
        // record rejects the whole set.
        if (block.id == local_config::kLocalFoldersType) {
            LocalFoldersRecord folders;
            for (uint32_t k = 0; k < e->recordCount; ++k)
                if (e->recordSize < local_config::kLocalFoldersSize ||
                    !LocalFoldersRecord::Decode(target + k * e->recordSize, &folders))
                    return Fail(LocalConfigResult::BadValue);
        }
        // The reverse of the step in ReadBlocks: a rate of 25 in the set is stored as 125 for
        // standard 1.
        if (IsScaledType(block.id)) {
            const uint32_t records = ScaledRecords(*e);
            for (uint32_t k = 0; k < records; ++k) {
                uint8_t* field = target + static_cast<size_t>(k) * e->recordSize + kFrameRateOffset;
                PutU16(field, FrameRateToStored(GetU16(field), m_videoStandard));
            }
        }
    }
    if (!platform::os::WriteFileAtomic(m_path, image, kFileMode))
        return Fail(LocalConfigResult::WriteFailed);
    // The image follows the file, so after a failed write the memory still matches the old file.
    m_image = std::move(image);
    m_lastResult = LocalConfigResult::Ok;
    return true;
}
