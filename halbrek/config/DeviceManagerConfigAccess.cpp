/*
 * Forwards each configuration call to the CDeviceManager given at construction and hands its
 * result back. Arguments and return values pass through as they are, except in GetDeviceInfo,
 * which turns the manager's typed structure into the raw bytes that the interface promises. The
 * object holds only a reference, so the manager must outlive it.
 */
#include "DeviceManagerConfigAccess.h"

#include <cstring>

#include "CLastErrorTable.h"
#include "halbrek/SorvaneError.h"

int32_t DeviceManagerConfigAccess::EnterDVRConfig(int32_t handle) {
    return m_manager.EnterDVRConfig(handle);
}
int32_t DeviceManagerConfigAccess::ExitDVRConfig(int32_t handle) {
    return m_manager.ExitDVRConfig(handle);
}
int32_t DeviceManagerConfigAccess::GetDVRConfig(int32_t handle, uint32_t id, uint8_t* out,
                                                int32_t size, bool factory, int32_t* length) {
    return m_manager.GetDVRConfig(handle, id, out, size, factory, length);
}
int32_t DeviceManagerConfigAccess::SetDVRConfig(int32_t handle, const uint8_t* set,
                                                int32_t length) {
    return m_manager.SetDVRConfig(handle, set, length);
}
int32_t DeviceManagerConfigAccess::ModifyPassword(int32_t handle, const uint8_t* block,
                                                  int32_t length) {
    return m_manager.ModifyPassword(handle, block, length);
}
int32_t DeviceManagerConfigAccess::GetDecoderConfig(int32_t handle, uint32_t id, uint8_t* out,
                                                    int32_t size, int32_t* length) {
    return m_manager.GetDecoderConfig(handle, id, out, size, length);
}
int32_t DeviceManagerConfigAccess::SetDecoderConfig(int32_t handle, const uint8_t* set,
                                                    int32_t length) {
    return m_manager.SetDecoderConfig(handle, set, length);
}
int32_t DeviceManagerConfigAccess::GetConfigFile(int32_t handle, uint8_t* out, int32_t* length) {
    return m_manager.GetConfigFile(handle, out, length);
}
int32_t DeviceManagerConfigAccess::SetConfigFile(int32_t handle, const uint8_t* image,
                                                 int32_t length) {
    return m_manager.SetConfigFile(handle, image, length);
}
int32_t DeviceManagerConfigAccess::GetDeviceInfo(int32_t handle, uint8_t* info296) {
    // The manager fills a local structure first, so a failed call returns 0 with info296 untouched
    // and the caller's buffer needs no particular alignment.
    _sorvane_deviceinfo info{};
    if (!m_manager.GetDeviceInfo(handle, &info))
        return 0;
    // The build stops if the structure ever differs from 296 bytes; the copy would otherwise read
    // past it or cut it short.
    static_assert(sizeof info == kDeviceInfoSize);
    std::memcpy(info296, &info, kDeviceInfoSize);
    return 1;
}
