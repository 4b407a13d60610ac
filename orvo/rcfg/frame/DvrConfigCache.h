#pragma once
/**
 * The blocks of one DVR configuration session: two maps from DvrConfigId to
 * the block's bytes (the reply from byte kDvrConfigHeaderSize on), current
 * values and factory defaults. A lookup never creates an entry; an id whose
 * read failed has none. Both maps are replaced whole when a new session is
 * read. Saving compares with the current block, writes through the caller's
 * writer only when the bytes differ, unmarks the changed fields of 0x102 and
 * updates the cache. No windows, no device: the writer is the caller's.
 */
#include "halbrek/DvrConfig.h"

#include <array>
#include <cstdint>
#include <functional>
#include <map>
#include <vector>

/** The result of saving one block. */
enum SaveResult : int {
    SAVE_UNCHANGED = 0,
    SAVE_NOT_CACHED = 1, ///< shown as text 548 "Data error!"
    SAVE_REFUSED = 2,    ///< the device refused or the call failed
    SAVE_WRITTEN = 3,    ///< written and cached
};

/** The 58 ids read at session start, in reading order (0xD03 is not read). */
extern const std::array<uint32_t, 58> DvrConfigLoadList;

class DvrConfigCache {
public:
    using BlockMap = std::map<uint32_t, std::vector<uint8_t>>;
    /** Writes a whole block to the device: true when the device accepted it. */
    using Writer = std::function<bool(uint32_t id, uint8_t* buffer, uint32_t size)>;

    /** The cached block and its size; null and 0 when the id has no entry. A
     *  cached empty block gives a valid pointer and size 0. The pointer stays
     *  valid until the maps are replaced or the block is saved. */
    const uint8_t* GetCurrentBlock(uint32_t id, uint32_t* size) const;
    const uint8_t* GetDefaultBlock(uint32_t id, uint32_t* size) const;
    bool HasCurrent(uint32_t id) const { return m_current.count(id) != 0; }
    /** True when size is 0; false when the id has no entry or size passes the
     *  cached block; else whether the first size bytes equal the buffer. */
    bool IsBlockUnchanged(uint32_t id, const uint8_t* buffer, uint32_t size) const;
    /**
     * 1 no entry (or size beyond the cached block), 0 the first size bytes
     * equal the cache, 2 the writer refused (cache untouched), 3 written:
     * for 0x102 each of the fields at 20, 28, 12 and 4 that is at least
     * kChangedFieldMark is lowered by it in the caller's buffer, then size
     * bytes of the buffer are copied over the cached block.
     */
    SaveResult SaveBlockIfChanged(uint32_t id, uint8_t* buffer, uint32_t size, const Writer& write);
    /** Copies one channel's record over its place in the cached current
     *  block: false (nothing changed) when the id has no entry or the
     *  record does not fit. */
    bool UpdateRecord(uint32_t id, int channel, const uint8_t* record, uint32_t recordSize);

    /** Stores a reply of n bytes (header included) under id: n >= 12 gives a
     *  block of n - 12 bytes (an empty one for 12); n < 12 stores nothing. */
    static bool StoreReply(BlockMap& map, uint32_t id, const uint8_t* reply, int32_t n);
    /** Replaces both maps (the old blocks are freed). */
    void Replace(BlockMap current, BlockMap defaults);
    void Clear();
    size_t CurrentCount() const { return m_current.size(); }
    size_t DefaultCount() const { return m_defaults.size(); }

private:
    static const uint8_t* Find(const BlockMap& map, uint32_t id, uint32_t* size);

    BlockMap m_current;
    BlockMap m_defaults;
};
