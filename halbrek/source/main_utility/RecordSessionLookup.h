#pragma once
/**
 * How the record managers (searches, playback, download) reach a device's
 * session: a look-up by login handle, normally the device manager's. Tests
 * may hand in sessions of their own. Thread-safe when the look-up is.
 */
#include "CDeviceManager.h"
#include "CLastErrorTable.h"
#include "CNetDevice.h"
#include "halbrek/SorvaneError.h"

#include <functional>
#include <memory>

using SessionLookup = std::function<std::shared_ptr<CNetDevice>(int32_t loginHandle)>;

inline SessionLookup LookupIn(CDeviceManager& manager) {
    return [&manager](int32_t handle) { return manager.FindSession(handle); };
}

/** The session of a login handle; null with last error 20 when there is none. */
inline std::shared_ptr<CNetDevice> FindRecordSession(const SessionLookup& lookup, int32_t handle) {
    std::shared_ptr<CNetDevice> session = lookup ? lookup(handle) : nullptr;
    if (!session)
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
    return session;
}
