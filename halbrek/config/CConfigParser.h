#pragma once
/**
 * A configuration parser translates between the public configuration blocks
 * (one DvrConfigId each, include/halbrek/DvrConfig.h) and a device's own
 * configuration items. The device manager makes one per device at login
 * (CConfigParser_V3 for a DVR with configuration version 3, the decoder
 * parser for a network decoder), owns it in the device record and deletes it
 * through this interface. Used under the device manager's lock only: one
 * thread at a time.
 */
#include <cstdint>

class CConfigParser {
public:
    virtual ~CConfigParser() = default;

    /** Stores two values; nothing reads them. The decoder parser ignores them. */
    virtual void SetParams(int32_t first, int32_t second) {}
    /** Stores a value; nothing reads it. The decoder parser ignores it. */
    virtual void SetValue(int32_t value) {}

    /**
     * Writes the item request list for the public id into out (size bytes) and
     * returns its length in bytes: above 0 when the list was written, 0 when the
     * id needs no device items or is unknown, -1 when size is smaller than the
     * list (nothing written). The device manager sends nothing unless the
     * result is above 0.
     */
    virtual int32_t GetItemIds(uint32_t id, void* out, int32_t size) = 0;

    /**
     * Turns the device's item block (a ConfigItemBlock of length bytes) into
     * one public block in out and returns the block's length (12 + its
     * records). Below 1 when the reply is empty or malformed, or when the block
     * does not fit size bytes; out is then left unwritten.
     */
    virtual int32_t ParseItems(const void* block, int32_t length, void* out, int32_t size) = 0;

    /**
     * Turns a ConfigBlockSet of length bytes into the device item block to send
     * and returns its length. Below 1 when the set is malformed, no block has a
     * conversion, a block cannot be converted (too few records, an item longer
     * than 65535 bytes) or the result does not fit size bytes; nothing is then
     * left written in out and nothing must be sent.
     */
    virtual int32_t BuildItems(const void* set, int32_t length, void* out, int32_t size) = 0;

    /** Gives the parser the device's 296-byte device information record
     *  (_sorvane_deviceinfo, as the login filled it) before a conversion. */
    virtual void SetDeviceInfo(const void* deviceInfo) = 0;
};
