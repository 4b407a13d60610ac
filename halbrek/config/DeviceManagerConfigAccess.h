#pragma once
/**
 * ConfigDeviceAccess over the library's device manager. The two decoder
 * calls reach a network decoder's session through its decoder parser; a
 * handle that names no decoder with a parser fails with error 20.
 * Thread-safe as the device manager is.
 */
#include "CDeviceManager.h"
#include "ConfigDeviceAccess.h"

class DeviceManagerConfigAccess : public ConfigDeviceAccess {
public:
    explicit DeviceManagerConfigAccess(CDeviceManager& manager) : m_manager(manager) {}

    int32_t EnterDVRConfig(int32_t handle) override;
    int32_t ExitDVRConfig(int32_t handle) override;
    int32_t GetDVRConfig(int32_t handle, uint32_t id, uint8_t* out, int32_t size, bool factory,
                         int32_t* length) override;
    int32_t SetDVRConfig(int32_t handle, const uint8_t* set, int32_t length) override;
    int32_t ModifyPassword(int32_t handle, const uint8_t* block, int32_t length) override;
    int32_t GetDecoderConfig(int32_t handle, uint32_t id, uint8_t* out, int32_t size,
                             int32_t* length) override;
    int32_t SetDecoderConfig(int32_t handle, const uint8_t* set, int32_t length) override;
    int32_t GetConfigFile(int32_t handle, uint8_t* out, int32_t* length) override;
    int32_t SetConfigFile(int32_t handle, const uint8_t* image, int32_t length) override;
    int32_t GetDeviceInfo(int32_t handle, uint8_t* info296) override;

private:
    CDeviceManager& m_manager;
};
