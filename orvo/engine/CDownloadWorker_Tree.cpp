/*
 * Forwards the worker's download calls to the device tree manager, so that the worker's source can
 * do with a forward declaration of that class.
 */
#include "CDownloadWorker_Tree.h"

#include "CDeviceTreeManager.h"

#include <cstring>

namespace download_tree {

CDeviceTreeManager& Instance() {
    return *CDeviceTreeManager::Instance();
}

std::string DeviceName(CDeviceTreeManager& tree, uint32_t nodeId) {
    DeviceRecord record;
    // Only a result of 1 is taken as a filled record.
    if (tree.GetDeviceInfo(nodeId, &record) != 1)
        return {};
    // The length is bounded by the array, so a name that fills it without a terminating zero is
    // still read correctly.
    return std::string(record.name, strnlen(record.name, sizeof record.name));
}

int32_t GetFileByTime(CDeviceTreeManager& tree, uint32_t nodeId, uint32_t channel, uint32_t start,
                      uint32_t end, const char* path) {
    return tree.GetFileByTime(nodeId, static_cast<int32_t>(channel), start, end, path);
}

int32_t StopGetFile(CDeviceTreeManager& tree, uint32_t nodeId, int32_t handle) {
    return tree.StopGetFile(nodeId, handle);
}

int32_t GetDownloadPos(CDeviceTreeManager& tree, uint32_t nodeId, int32_t handle) {
    return tree.GetDownloadPos(nodeId, handle);
}

int32_t GetDownLoadStatus(CDeviceTreeManager& tree, uint32_t nodeId) {
    return tree.GetDownLoadStatus(nodeId);
}

uint32_t GetLastError(CDeviceTreeManager& tree) {
    return tree.GetLastError();
}

} // namespace download_tree
