#pragma once
/**
 * The device calls of the remote configuration view, one per device-tree
 * manager wrapper it uses plus the camera library calls it makes directly.
 * The program passes the forwarder (CDeviceTreeConfigCalls) to the engine
 * and the camera library; table tests pass a scripted fake. Results are the
 * wrappers' own (see CDeviceTreeManager). GUI thread.
 */
#include "orvo/engine/DeviceTreeRecords.h"
#include "pemtrix/Pemtrix.h"
#include "sorvane/Sorvane.h"

#include <cstdint>
#include <vector>

class IConfigDeviceCalls {
public:
    virtual ~IConfigDeviceCalls() = default;

    // The device picked in the configuration view's device list.
    virtual uint32_t GetConfigDeviceId() = 0;
    virtual void SetConfigDeviceId(uint32_t nodeId) = 0;

    // The tree.
    virtual int GetAllNodes(std::vector<TreeNodeEntry>* list) = 0;
    virtual int GetDeviceInfo(uint32_t nodeId, DeviceRecord* out) = 0;
    virtual uint32_t GetDeviceTypeField(uint32_t nodeId) = 0;
    virtual int32_t GetDeviceStatus(uint32_t nodeId) = 0;
    virtual int32_t GetLoginId(uint32_t nodeId) = 0;
    virtual int32_t GetDeviceInfoFromDevice(uint32_t nodeId, _sorvane_deviceinfo* out) = 0;

    // The DVR configuration session.
    virtual int32_t EnterDVRConfig(uint32_t nodeId) = 0;
    virtual int32_t GetDVRConfig(uint32_t nodeId, uint32_t itemId, int32_t channel, void* buffer,
                                 uint32_t size, int32_t defaults) = 0;
    virtual int32_t SetDVRConfig(uint32_t nodeId, uint32_t itemId, int32_t channel, void* buffer,
                                 uint32_t size) = 0;
    virtual int32_t ExitDVRConfig(uint32_t nodeId) = 0;

    // Device operations of the pages and sub-dialogs.
    virtual int32_t SyncTime(uint32_t nodeId, void* block, uint32_t size) = 0;
    virtual int32_t ChangTime(uint32_t nodeId, uint64_t seconds) = 0;
    virtual int32_t ModifyPassword(uint32_t nodeId, uint32_t itemId, int32_t channel, void* record,
                                   uint32_t size) = 0;
    virtual int32_t RebootDVR(uint32_t nodeId) = 0;
    virtual int32_t GetConfigFile(uint32_t nodeId, const char* path) = 0;
    virtual int32_t SetConfigFile(uint32_t nodeId, const char* path) = 0;

    // The camera's clock and SD card, through the device tree (1/0 for the
    // clock; the SD card calls as CDeviceTreeManager answers them).
    virtual int32_t GetSystemTime(uint32_t nodeId, kv_time_info_t* out) = 0;
    virtual int32_t SetSystemTime(uint32_t nodeId, const kv_time_info_t& time) = 0;
    virtual int32_t GetHardDiskInfo(uint32_t nodeId, char* buffer) = 0;
    virtual int32_t HardDiskFormat(uint32_t nodeId, char* buffer) = 0;
    virtual int32_t HardDiskFormatStatus(uint32_t nodeId, char* buffer) = 0;
    virtual int32_t FindDVRLog(uint32_t nodeId, char* query, char* result) = 0;

    // The camera library, with a live login id.
    virtual uint32_t kv_net_getDeviceType(int32_t loginId) = 0;
    virtual int32_t kv_net_getParam(int32_t loginId, int32_t id, void* buffer, int32_t size) = 0;
    virtual int32_t kv_net_getSystemStatus(int32_t loginId, kv_system_status_t* out) = 0;
    virtual int32_t kv_net_getVersionInfo(int32_t loginId, kv_version_info_t* out) = 0;
    /** At most capacity records; the count, or a negative result. */
    virtual int32_t kv_net_queryUserInfo(int32_t loginId, _msg_user_info_t* out,
                                         int32_t capacity) = 0;
    virtual int32_t kv_net_restartDevice(int32_t loginId) = 0;
    virtual int32_t kv_net_defaultSetting(int32_t loginId) = 0;
    virtual int32_t kv_net_defOutPutSetting(int32_t loginId) = 0;
};
