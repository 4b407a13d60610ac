/*
 * Keeps configuration blocks as byte vectors, looks them up by id and decides whether an edited
 * buffer has to go to the device. StoreReply fills maps that the caller hands over through
 * Replace, and lookups and saves work on those. A save runs through lookup, comparison, writer and
 * cache copy in that order, so a refused write leaves the old bytes in place.
 */
#include "DvrConfigCache.h"

#include <cstring>

const std::array<uint32_t, 58> DvrConfigLoadList = {
    0x101, 0x102, 0x103, 0x104, 0x201, 0x202,  0x203,  0x204,  0x301,  0x302, 0x303, 0x304,
    0x401, 0x402, 0x403, 0x404, 0x405, 0x501,  0x502,  0x503,  0x504,  0x505, 0x601, 0x602,
    0x603, 0x604, 0x605, 0x701, 0x801, 0x802,  0x803,  0x804,  0x805,  0x901, 0x902, 0x903,
    0x904, 0x905, 0xA01, 0xA02, 0xA03, 0xA04,  0xB01,  0xB02,  0xB03,  0xB04, 0xC01, 0xC02,
    0xC03, 0xC04, 0xD01, 0xD02, 0xD04, 0x1001, 0x1002, 0x1100, 0x1101, 0x1102};

namespace {
// What an empty cached block points at: a valid address for a block of 0 bytes.
const uint8_t kEmptyBlock[1] = {0};

// The address need not be a multiple of 4, which memcpy allows; the bytes are read in the
// machine's own order.
uint32_t Get32(const uint8_t* p) {
    uint32_t v;
    std::memcpy(&v, p, 4);
    return v;
}
void Put32(uint8_t* p, uint32_t v) {
    std::memcpy(p, &v, 4);
}
} // namespace

const uint8_t* DvrConfigCache::Find(const BlockMap& map, uint32_t id, uint32_t* size) {
    const auto it = map.find(id);
    if (it == map.end()) {
        if (size)
            *size = 0;
        return nullptr;
    }
    if (size)
        *size = static_cast<uint32_t>(it->second.size());
    // data() of an empty vector may be null, which a caller would take for a missing id.
    return it->second.empty() ? kEmptyBlock : it->second.data();
}

const uint8_t* DvrConfigCache::GetCurrentBlock(uint32_t id, uint32_t* size) const {
    return Find(m_current, id, size);
}

const uint8_t* DvrConfigCache::GetDefaultBlock(uint32_t id, uint32_t* size) const {
    return Find(m_defaults, id, size);
}

bool DvrConfigCache::IsBlockUnchanged(uint32_t id, const uint8_t* buffer, uint32_t size) const {
    if (size == 0)
        return true;
    const auto it = m_current.find(id);
    if (it == m_current.end() || size > it->second.size() || !buffer)
        return false;
    return std::memcmp(it->second.data(), buffer, size) == 0;
}

SaveResult DvrConfigCache::SaveBlockIfChanged(uint32_t id, uint8_t* buffer, uint32_t size,
                                              const Writer& write) {
    const auto it = m_current.find(id);
    // A size beyond the cached block would compare and copy past it.
    if (it == m_current.end() || size > it->second.size() || (size && !buffer))
        return SAVE_NOT_CACHED;
    // Size 0 is tested after the lookup, so an id without an entry gives SAVE_NOT_CACHED, while
    // IsBlockUnchanged answers true for it.
    if (size == 0 || std::memcmp(it->second.data(), buffer, size) == 0)
        return SAVE_UNCHANGED;
    if (!write || !write(id, buffer, size))
        return SAVE_REFUSED;
    if (id == DVRCFG_SYSTEM_SETTINGS) {
        for (uint32_t offset :
             {DvrSystemSettings::kScreenSaverOffset, DvrSystemSettings::kPasswordCheckOffset,
              DvrSystemSettings::kVideoOutputOffset, DvrSystemSettings::kVideoStandardOffset}) {
            // A short save skips fields that do not fit: with size 20 the field at 12 is handled,
            // the one at 20 is not.
            if (offset + 4 > size)
                continue;
            const uint32_t v = Get32(buffer + offset);
            // The writer has already had the marked value; a mark left in the cache would make a
            // later save of the plain value look like a change.
            if (v >= DvrSystemSettings::kChangedFieldMark)
                Put32(buffer + offset, v - DvrSystemSettings::kChangedFieldMark);
        }
    }
    std::memcpy(it->second.data(), buffer, size);
    return SAVE_WRITTEN;
}

bool DvrConfigCache::UpdateRecord(uint32_t id, int channel, const uint8_t* record,
                                  uint32_t recordSize) {
    const auto it = m_current.find(id);
    if (it == m_current.end() || channel < 0 || !record || recordSize == 0)
        return false;
    // Widened before multiplying so that a large channel cannot wrap past the check below. Channel
    // 2 with 100-byte records starts at 200 and needs a block of 300 bytes.
    const uint64_t offset = uint64_t(channel) * recordSize;
    if (offset + recordSize > it->second.size())
        return false;
    std::memcpy(it->second.data() + offset, record, recordSize);
    return true;
}

bool DvrConfigCache::StoreReply(BlockMap& map, uint32_t id, const uint8_t* reply, int32_t n) {
    // The comparison is signed so that a negative n is turned down; as an unsigned number it would
    // look large enough.
    if (n < static_cast<int32_t>(kDvrConfigHeaderSize) || !reply)
        return false;
    map[id].assign(reply + kDvrConfigHeaderSize, reply + n);
    return true;
}

void DvrConfigCache::Replace(BlockMap current, BlockMap defaults) {
    m_current = std::move(current);
    m_defaults = std::move(defaults);
}

void DvrConfigCache::Clear() {
    m_current.clear();
    m_defaults.clear();
}
