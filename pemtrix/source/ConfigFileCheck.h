#pragma once
/**
 * The camera configuration file an operator imports: a 16-byte header
 * (u32 device type, u16 command, u16 0, u32 data length, u32 0) and the
 * configuration data. Checked before anything of it goes to the camera.
 * Pure.
 */
#include <cstddef>
#include <cstdint>
#include <vector>

namespace pemtrix {

struct ConfigFileCheck {
    int32_t result = -1;     // 0, KV_ERR_CONFIG_LENGTH, KV_ERR_CONFIG_DEVICE_TYPE or -1
    uint32_t deviceType = 0; // as the file gives them
    uint32_t length = 0;
};

/**
 * 0 when the file's length word matches its data (at most the largest
 * payload) and its device type is the camera's; KV_ERR_CONFIG_LENGTH when the
 * lengths differ; KV_ERR_CONFIG_DEVICE_TYPE for another device type; -1 when
 * the file is shorter than its header.
 */
ConfigFileCheck CheckConfigFile(const std::vector<uint8_t>& file, uint32_t cameraDeviceType);

} // namespace pemtrix
