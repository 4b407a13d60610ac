#pragma once
/**
 * The device manager's DVR upgrade operations for CUpgradeManager: start
 * 0x1A01 (a refusal reaches the manager, so the upgrade call gives -1),
 * chunk 0x1A02 with the progress of 0xA0004, end 0x1A05, close 0x1A03.
 * Thread-safe as the device manager is.
 */
#include "CDeviceManager.h"
#include "CUpgradeManager.h"

class DvrUpgradeDevice : public UpgradeDevice {
public:
    explicit DvrUpgradeDevice(CDeviceManager& devices) : m_devices(devices) {}
    int StartUpgrade(int32_t login) override { return m_devices.StartUpgrade(login); }
    int SendUpgradeData(int32_t login, const uint8_t* chunk, int32_t length) override {
        return m_devices.SendUpgradeData(login, chunk, length);
    }
    int EndUpgrade(int32_t login) override { return m_devices.UpgradeEnd(login); }
    bool CloseUpgrade(int32_t login) override { return m_devices.UpgradeClose(login) == 1; }

private:
    CDeviceManager& m_devices;
};
