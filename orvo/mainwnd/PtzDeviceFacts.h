#pragma once
/**
 * What the PTZ sheet needs to know of a device to lay itself out: its kind
 * (0 DVR, 1 IP camera), a camera's model (u32 at offset 4 of its capability
 * block 0xB090; the dome models offer 256 presets, tracks and cruises) and a
 * DVR's byte 19 of its device information (128: 256 presets, no colour tab).
 * Each read goes to the device through the tree (any thread; the tree takes
 * its own lock).
 */
#include <cstdint>

class CDeviceTreeManager;

struct PtzDeviceFacts {
    int32_t type = 0;         ///< 0 DVR, 1 IP camera
    uint32_t cameraModel = 0; ///< cameras; 0 when unread
    uint8_t infoByte19 = 0;   ///< DVRs; 0 when unread
    bool Dome() const;
    /** 256 for a dome camera or a DVR of 256 presets, else 128. */
    int PresetCount() const;
};

PtzDeviceFacts ReadPtzDeviceFacts(CDeviceTreeManager& tree, uint32_t device);

/** A camera's model word alone; 0 when the block cannot be read. */
uint32_t ReadCameraModel(CDeviceTreeManager& tree, uint32_t device);
