#pragma once
/**
 * What a DVR configuration page asks of the configuration frame: the cached
 * blocks of the open session, saving a block when it changed, whether the
 * session has ended, and the two clock operations of the date and time page
 * (sent to the device whose session is open). GUI thread.
 */
#include <cstdint>

class IDvrConfigHost {
public:
    virtual ~IDvrConfigHost() = default;
    /** The cached current block and its size; null and 0 when not cached. */
    virtual const uint8_t* GetCurrentBlock(uint32_t id, uint32_t* size) = 0;
    virtual const uint8_t* GetDefaultBlock(uint32_t id, uint32_t* size) = 0;
    virtual bool IsBlockUnchanged(uint32_t id, const uint8_t* buffer, uint32_t size) = 0;
    /** A SaveResult: 0 unchanged, 1 not cached, 2 refused, 3 written. */
    virtual int SaveBlockIfChanged(uint32_t id, uint8_t* buffer, uint32_t size,
                                   uint32_t recordSize) = 0;
    virtual bool IsSessionLost() = 0;
    /** The device's answers: 1 confirmed, 0 refused, -1 no session. */
    virtual int32_t SyncTime(void* block, uint32_t size) = 0;
    virtual int32_t ChangTime(uint64_t utcSeconds) = 0;
};
