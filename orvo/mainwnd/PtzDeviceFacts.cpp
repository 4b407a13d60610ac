/*
 * Reads from the device tree the one value that decides the preset count for a device's kind, then
 * answers from that copy without asking the device again.
 */
#include "PtzDeviceFacts.h"

#include "PtzPageRules.h"
#include "orvo/engine/CDeviceTreeManager.h"
#include "os/ByteIo.h"

bool PtzDeviceFacts::Dome() const {
    return type == 1 && IsDomeModel(cameraModel);
}

int PtzDeviceFacts::PresetCount() const {
    // The other kind's value is passed as 0, so it cannot raise the count.
    return type == 1 ? PtzPresetCount(cameraModel, 0) : PtzPresetCount(0, infoByte19);
}

uint32_t ReadCameraModel(CDeviceTreeManager& tree, uint32_t device) {
    uint8_t capability[76] = {};
    // A failed read gives 0, which is no dome model and so means 128 presets.
    if (tree.GetDVRConfig(device, 0xB090, -1, capability, sizeof capability, 0) <= 0)
        return 0;
    return platform::os::GetU32(capability + 4);
}

PtzDeviceFacts ReadPtzDeviceFacts(CDeviceTreeManager& tree, uint32_t device) {
    PtzDeviceFacts facts;
    facts.type = tree.GetDeviceType(device);
    if (facts.type == 1) {
        facts.cameraModel = ReadCameraModel(tree, device);
    } else {
        _sorvane_deviceinfo info{};
        if (tree.GetDeviceInfoFromDevice(device, &info) != 0)
            facts.infoByte19 = info.modelCode;
    }
    return facts;
}
