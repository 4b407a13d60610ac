#include "CDecoderUpgradeManager.h"

#include "CLastErrorTable.h"
#include "halbrek/SorvaneError.h"

int DecoderUpgradeDevice::StartUpgrade(int32_t login) {
    return m_devices.StartDecoderUpgrade(login) == 1 ? 1 : 0;
}

int DecoderUpgradeDevice::SendUpgradeData(int32_t login, const uint8_t* chunk, int32_t length) {
    return m_devices.SendDecoderUpgradeData(login, chunk, length);
}

bool DecoderUpgradeDevice::CloseUpgrade(int32_t login) {
    GetLastErrorTable().SetLastError(SORVANE_OK);
    if (m_devices.CloseDecoderUpgrade(login) == 1)
        return true;
    // Only a request that never went out keeps the upgrade; a decoder that
    // answers the close with a failure has still been told.
    const int32_t error = GetLastErrorTable().GetLastError();
    return error != SORVANE_ERR_SEND_FAILED && error != SORVANE_ERR_LINK_LOST &&
           error != SORVANE_ERR_UNKNOWN_HANDLE;
}
