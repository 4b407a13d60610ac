#pragma once
/**
 * The configuration parser of DVRs whose greeting reports configuration
 * version 3: the item map of ConfigItemMapV3.h and the record conversions
 * registered in ConfigConversionRegistry.h. Keeps a copy of the device
 * information (zeroed at construction), refreshed before every read.
 * One thread at a time (the device manager's lock).
 */
#include <cstdint>

#include "CConfigParser.h"
#include "ConfigConversion.h"

class CConfigParser_V3 : public CConfigParser {
public:
    CConfigParser_V3();

    void SetParams(int32_t first, int32_t second) override;
    void SetValue(int32_t value) override;
    int32_t GetItemIds(uint32_t id, void* out, int32_t size) override;
    int32_t ParseItems(const void* block, int32_t length, void* out, int32_t size) override;
    int32_t BuildItems(const void* set, int32_t length, void* out, int32_t size) override;
    void SetDeviceInfo(const void* deviceInfo) override;

private:
    ConfigDeviceCounts Counts() const;

    int32_t m_param1 = 0;
    int32_t m_param2 = 0;
    int32_t m_value = 0;
    uint8_t m_deviceInfo[ConfigDeviceCounts::kDeviceInfoSize] = {};
};
