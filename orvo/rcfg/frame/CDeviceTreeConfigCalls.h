/*
 * Declares the adapter through which the configuration view reaches devices. Callers work with the
 * IConfigDeviceCalls interface, so another implementation can take its place, as the
 * CRemoteConfigTitle constructor allows. The methods fall into two groups by the id they take: a
 * tree node's id or a login id.
 */
#pragma once
/** The device calls of the configuration view over the device-tree manager
 *  and the camera library (the program and the end-to-end tests). */
#include "IConfigDeviceCalls.h"

class CDeviceTreeManager;

class CDeviceTreeConfigCalls : public IConfigDeviceCalls {
public:
    /** Null: the program's manager (CDeviceTreeManager::Instance). */
    explicit CDeviceTreeConfigCalls(CDeviceTreeManager* manager = nullptr);

    /* The node to configure; CRemoteConfigTitle::OnOpenDevice reads it first to learn which device
       to open. */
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
    /* CRemoteConfigTitle calls this for its session device when the view is hidden. */
    int32_t ExitDVRConfig(uint32_t nodeId) override;
    int32_t SyncTime(uint32_t nodeId, void* block, uint32_t size) override;
    int32_t ChangTime(uint32_t nodeId, uint64_t seconds) override;
    int32_t ModifyPassword(uint32_t nodeId, uint32_t itemId, int32_t channel, void* record,
                           uint32_t size) override;
    int32_t RebootDVR(uint32_t nodeId) override;
    int32_t GetConfigFile(uint32_t nodeId, const char* path) override;
    int32_t SetConfigFile(uint32_t nodeId, const char* path) override;
    int32_t GetSystemTime(uint32_t nodeId, kv_time_info_t* out) override;
    int32_t SetSystemTime(uint32_t nodeId, const kv_time_info_t& time) override;
    int32_t GetHardDiskInfo(uint32_t nodeId, char* buffer) override;
    int32_t HardDiskFormat(uint32_t nodeId, char* buffer) override;
    int32_t HardDiskFormatStatus(uint32_t nodeId, char* buffer) override;
    int32_t FindDVRLog(uint32_t nodeId, char* query, char* result) override;
    /* From here on the calls take a login id, not a node id. They share their names with the
       library functions they wrap, so their bodies must qualify those with ::. */
    uint32_t kv_net_getDeviceType(int32_t loginId) override;
    int32_t kv_net_getParam(int32_t loginId, int32_t id, void* buffer, int32_t size) override;
    int32_t kv_net_getSystemStatus(int32_t loginId, kv_system_status_t* out) override;
    int32_t kv_net_getVersionInfo(int32_t loginId, kv_version_info_t* out) override;
    int32_t kv_net_queryUserInfo(int32_t loginId, _msg_user_info_t* out, int32_t capacity) override;
    int32_t kv_net_restartDevice(int32_t loginId) override;
    int32_t kv_net_defaultSetting(int32_t loginId) override;
    int32_t kv_net_defOutPutSetting(int32_t loginId) override;

private:
    CDeviceTreeManager* Manager() const;
    /* Borrowed, not owned. It may be null, so the methods go through Manager() instead of using it
       directly. */
    CDeviceTreeManager* m_manager;
};
