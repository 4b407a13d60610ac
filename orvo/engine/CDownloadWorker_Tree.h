#pragma once
/**
 * The download worker's calls into the device tree.
 * Threads: any; the tree serialises its SDK calls.
 */
#include <cstdint>
#include <string>

class CDeviceTreeManager;

namespace download_tree {

CDeviceTreeManager& Instance();
/** The device's name from the tree (empty for an unknown node). */
std::string DeviceName(CDeviceTreeManager& tree, uint32_t nodeId);
int32_t GetFileByTime(CDeviceTreeManager& tree, uint32_t nodeId, uint32_t channel, uint32_t start,
                      uint32_t end, const char* path);
int32_t StopGetFile(CDeviceTreeManager& tree, uint32_t nodeId, int32_t handle);
int32_t GetDownloadPos(CDeviceTreeManager& tree, uint32_t nodeId, int32_t handle);
int32_t GetDownLoadStatus(CDeviceTreeManager& tree, uint32_t nodeId);
uint32_t GetLastError(CDeviceTreeManager& tree);

} // namespace download_tree
