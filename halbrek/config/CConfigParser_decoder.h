#pragma once
/**
 * The configuration parser of a network video decoder: public ids 0xE01
 * (decoder settings) and 0xE02 (decoder network settings). Item request lists
 * are one u32 id per item. Keeps no state: SetParams, SetValue and
 * SetDeviceInfo ignore their arguments. One thread at a time (the device
 * manager's lock).
 */
#include <cstdint>

#include "CConfigParser.h"

class CConfigParser_decoder : public CConfigParser {
public:
    void SetParams(int32_t, int32_t) override {}
    void SetValue(int32_t) override {}
    /** The u32 list (32 bytes for 0xE01, 12 for 0xE02); -1 when size is
     *  smaller; 0 for any other id. */
    int32_t GetItemIds(uint32_t id, void* out, int32_t size) override;
    int32_t ParseItems(const void* block, int32_t length, void* out, int32_t size) override;
    int32_t BuildItems(const void* set, int32_t length, void* out, int32_t size) override;
    void SetDeviceInfo(const void*) override {}
};
