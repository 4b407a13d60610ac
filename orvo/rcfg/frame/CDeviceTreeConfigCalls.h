#pragma once
/** The device calls of the configuration view over the device-tree manager
 *  and the camera library (the program and the end-to-end tests). */
#include "IConfigDeviceCalls.h"

class CDeviceTreeManager;

class CDeviceTreeConfigCalls : public IConfigDeviceCalls {
public:
    /** Null: the program's manager (CDeviceTreeManager::Instance). */
    explicit CDeviceTreeConfigCalls(CDeviceTreeManager* manager = nullptr);

    uint32_t GetConfigDeviceId() override;
    void SetConfigDeviceId(uint32_t nodeId) override;
    int GetAllNodes(std::vector<TreeNodeEntry>* list) override;
    int GetDeviceInfo(uint32_t nodeId, DeviceRecord* out) override;
    uint32_t GetDeviceTypeField(uint32_t nodeId) override;
    int32_t GetDeviceStatus(uint32_t nodeId) override;
    int32_t GetLoginId(uint32_t nodeId) override;
    int32_t GetDeviceInfoFromDevice(uint32_t nodeId, _sorvane_deviceinfo* out) override;
    int32_t EnterDVRConfig(uint32_t nodeId) override;
    int32_t GetDVRConfig(uint32_t nodeId, uint32_t itemId, int32_t channel, void* buffer,
                         uint32_t size, int32_t defaults) override;
    int32_t SetDVRConfig(uint32_t nodeId, uint32_t itemId, int32_t channel, void* buffer,
                         uint32_t size) override;
    int32_t ExitDVRConfig(uint32_t nodeId) override;
    int32_t SyncTime(uint32_t nodeId, void* block, uint32_t size) override;
    int32_t ChangTime(uint32_t nodeId, uint64_t seconds) override;
    int32_t ModifyPassword(uint32_t nodeId, uint32_t itemId, int32_t channel, void* record,
                           uint32_t size) override;
    int32_t RebootDVR(uint32_t nodeId) override;
    int32_t GetConfigFile(uint32_t nodeId, const char* path) override;
    int32_t SetConfigFile(uint32_t nodeId, const char* path) override;
    uint32_t kv_net_getDeviceType(int32_t loginId) override;
    int32_t kv_net_getParam(int32_t loginId, int32_t id, void* buffer, int32_t size) override;

private:
    CDeviceTreeManager* Manager() const;
    CDeviceTreeManager* m_manager;
};
