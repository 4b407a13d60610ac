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

    // The camera library, with a live login id.
    virtual uint32_t kv_net_getDeviceType(int32_t loginId) = 0;
    virtual int32_t kv_net_getParam(int32_t loginId, int32_t id, void* buffer, int32_t size) = 0;
};
