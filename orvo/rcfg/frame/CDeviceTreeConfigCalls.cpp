/*
 * Forwards each device call of the configuration view to one of two places and hands the result
 * back unchanged, adding no checks or conversions of its own. Calls about the tree or one of its
 * nodes go to the device-tree manager, which Manager() picks at every call. Calls named kv_net_
 * take a login id and go straight to the camera library's free functions, so a caller that holds a
 * node id asks GetLoginId first. The object keeps no state but the manager pointer.
 */
#include "CDeviceTreeConfigCalls.h"

#include "orvo/engine/CDeviceTreeManager.h"

// The pointer is only stored, so building the object with null does not touch
// CDeviceTreeManager::Instance; the first manager call does. A manager passed in is not deleted
// here and must outlive this object.
CDeviceTreeConfigCalls::CDeviceTreeConfigCalls(CDeviceTreeManager* manager) : m_manager(manager) {}

// The fallback is worked out at each call and not saved, so m_manager stays null when the
// program's manager is in use.
CDeviceTreeManager* CDeviceTreeConfigCalls::Manager() const {
    return m_manager ? m_manager : CDeviceTreeManager::Instance();
}

uint32_t CDeviceTreeConfigCalls::GetConfigDeviceId() {
    return Manager()->GetConfigDeviceId();
}
void CDeviceTreeConfigCalls::SetConfigDeviceId(uint32_t id) {
    Manager()->SetConfigDeviceId(id);
}
int CDeviceTreeConfigCalls::GetAllNodes(std::vector<TreeNodeEntry>* list) {
    return Manager()->GetAllNodes(list);
}
int CDeviceTreeConfigCalls::GetDeviceInfo(uint32_t id, DeviceRecord* out) {
    return Manager()->GetDeviceInfo(id, out);
}
uint32_t CDeviceTreeConfigCalls::GetDeviceTypeField(uint32_t id) {
    return Manager()->GetDeviceTypeField(id);
}
int32_t CDeviceTreeConfigCalls::GetDeviceStatus(uint32_t id) {
    return Manager()->GetDeviceStatus(id);
}
// Goes from a node id to a login id. Both are plain 32-bit integers, so the compiler accepts one
// in place of the other without an error.
int32_t CDeviceTreeConfigCalls::GetLoginId(uint32_t id) {
    return Manager()->GetLoginId(id);
}
int32_t CDeviceTreeConfigCalls::GetDeviceInfoFromDevice(uint32_t id, _sorvane_deviceinfo* out) {
    return Manager()->GetDeviceInfoFromDevice(id, out);
}
int32_t CDeviceTreeConfigCalls::EnterDVRConfig(uint32_t id) {
    return Manager()->EnterDVRConfig(id);
}
int32_t CDeviceTreeConfigCalls::GetDVRConfig(uint32_t id, uint32_t item, int32_t channel,
                                             void* buffer, uint32_t size, int32_t defaults) {
    return Manager()->GetDVRConfig(id, item, channel, buffer, size, defaults);
}
int32_t CDeviceTreeConfigCalls::SetDVRConfig(uint32_t id, uint32_t item, int32_t channel,
                                             void* buffer, uint32_t size) {
    return Manager()->SetDVRConfig(id, item, channel, buffer, size);
}
int32_t CDeviceTreeConfigCalls::ExitDVRConfig(uint32_t id) {
    return Manager()->ExitDVRConfig(id);
}
int32_t CDeviceTreeConfigCalls::SyncTime(uint32_t id, void* block, uint32_t size) {
    return Manager()->SyncTime(id, block, size);
}
int32_t CDeviceTreeConfigCalls::ChangTime(uint32_t id, uint64_t seconds) {
    return Manager()->ChangTime(id, seconds);
}
int32_t CDeviceTreeConfigCalls::ModifyPassword(uint32_t id, uint32_t item, int32_t channel,
                                               void* record, uint32_t size) {
    return Manager()->ModifyPassword(id, item, channel, record, size);
}
int32_t CDeviceTreeConfigCalls::RebootDVR(uint32_t id) {
    return Manager()->RebootDVR(id);
}
int32_t CDeviceTreeConfigCalls::GetConfigFile(uint32_t id, const char* path) {
    return Manager()->GetConfigFile(id, path);
}
int32_t CDeviceTreeConfigCalls::SetConfigFile(uint32_t id, const char* path) {
    return Manager()->SetConfigFile(id, path);
}
// The leading :: reaches the library's free function. Without it the name would resolve to this
// member, which would call itself without end; the same holds for the other kv_net_ methods.
uint32_t CDeviceTreeConfigCalls::kv_net_getDeviceType(int32_t loginId) {
    return ::kv_net_getDeviceType(loginId);
}
int32_t CDeviceTreeConfigCalls::kv_net_getParam(int32_t loginId, int32_t id, void* buffer,
                                                int32_t size) {
    return ::kv_net_getParam(loginId, id, buffer, size);
}
int32_t CDeviceTreeConfigCalls::GetSystemTime(uint32_t id, kv_time_info_t* out) {
    return Manager()->GetSystemTime(id, out);
}
int32_t CDeviceTreeConfigCalls::SetSystemTime(uint32_t id, const kv_time_info_t& time) {
    return Manager()->SetSystemTime(id, time);
}
// The buffer travels without a size here, in the two format calls and in FindDVRLog, so its length
// is an agreement between the caller and the manager.
int32_t CDeviceTreeConfigCalls::GetHardDiskInfo(uint32_t id, char* buffer) {
    return Manager()->GetHardDiskInfo(id, buffer);
}
int32_t CDeviceTreeConfigCalls::HardDiskFormat(uint32_t id, char* buffer) {
    return Manager()->HardDiskFormat(id, buffer);
}
int32_t CDeviceTreeConfigCalls::HardDiskFormatStatus(uint32_t id, char* buffer) {
    return Manager()->HardDiskFormatStatus(id, buffer);
}
int32_t CDeviceTreeConfigCalls::FindDVRLog(uint32_t id, char* query, char* result) {
    return Manager()->FindDVRLog(id, query, result);
}
int32_t CDeviceTreeConfigCalls::kv_net_getSystemStatus(int32_t loginId, kv_system_status_t* out) {
    return ::kv_net_getSystemStatus(loginId, out);
}
int32_t CDeviceTreeConfigCalls::kv_net_getVersionInfo(int32_t loginId, kv_version_info_t* out) {
    return ::kv_net_getVersionInfo(loginId, out);
}
int32_t CDeviceTreeConfigCalls::kv_net_queryUserInfo(int32_t loginId, _msg_user_info_t* out,
                                                     int32_t capacity) {
    return ::kv_net_queryUserInfo(loginId, out, capacity);
}
int32_t CDeviceTreeConfigCalls::kv_net_restartDevice(int32_t loginId) {
    return ::kv_net_restartDevice(loginId);
}
int32_t CDeviceTreeConfigCalls::kv_net_defaultSetting(int32_t loginId) {
    return ::kv_net_defaultSetting(loginId);
}
int32_t CDeviceTreeConfigCalls::kv_net_defOutPutSetting(int32_t loginId) {
    return ::kv_net_defOutPutSetting(loginId);
}
