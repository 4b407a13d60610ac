#pragma once
/**
 * What the device manager and the sessions need of a configuration parser:
 * translation between the public configuration blocks and the device's
 * configuration items. One parser per device, made at login, destroyed with
 * the device record. Called from the caller's thread of a configuration call.
 */
#include "halbrek/HalbrekTypes.h"

#include <cstdint>

class CConfigParser {
public:
    virtual ~CConfigParser() = default;

    /** The device's current description before a conversion. */
    virtual void SetDeviceInfo(const _sorvane_deviceinfo& info) = 0;
    /** Writes the device item request list that makes up the public block;
     *  returns its length in bytes, 0 or less when no device items are needed
     *  or the id is unknown. */
    virtual int32_t GetItemIds(uint32_t configId, uint8_t* out, int32_t outSize) = 0;
    /** Turns the device's item reply into the public block; its length, below 1 on failure. */
    virtual int32_t ParseItems(const uint8_t* items, int32_t length, uint8_t* out,
                               int32_t outSize) = 0;
    /** Turns a public block into the item block to send; its length, below 1 on failure. */
    virtual int32_t BuildItems(const uint8_t* block, int32_t length, uint8_t* out,
                               int32_t outSize) = 0;
};
