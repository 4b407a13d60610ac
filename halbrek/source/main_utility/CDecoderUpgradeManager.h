#pragma once
/**
 * Firmware upgrade of a network decoder: CUpgradeManager's chunks and thread
 * with the decoder's commands (start 0x3000D, chunk 0x3000E, close 0x3000F),
 * no end request, and an upgrade that ends on an answer below 1 or on 100.
 * DecoderUpgradeDevice binds it to the device manager's decoder operations.
 */
#include "CDeviceManager.h"
#include "CUpgradeManager.h"

class CDecoderUpgradeManager : public CUpgradeManager {
public:
    explicit CDecoderUpgradeManager(UpgradeDevice& device) : CUpgradeManager(device, true) {}
};

/** The device manager's decoder upgrade operations. */
class DecoderUpgradeDevice : public UpgradeDevice {
public:
    explicit DecoderUpgradeDevice(CDeviceManager& devices) : m_devices(devices) {}
    int StartUpgrade(int32_t login) override;
    int SendUpgradeData(int32_t login, const uint8_t* chunk, int32_t length) override;
    int EndUpgrade(int32_t) override { return 1; }
    bool CloseUpgrade(int32_t login) override;

private:
    CDeviceManager& m_devices;
};
