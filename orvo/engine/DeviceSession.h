#pragma once
/**
 * The node data of a logged-in device node: what the reconnect thread got from
 * the device SDK's login. Owned by its device node; the tree manager drops it
 * (and ends the SDK login through its DeviceSessionCloser) when the device is
 * edited, deleted or unloaded. Read and written under the tree lock only.
 */
#include "DeviceSdkTypes.h"

#include <cstdint>

struct DeviceSession {
    uint32_t deviceHandle = 0; ///< the SDK device object of the node
    uint32_t loginId = 0;      ///< the SDK login; always > 0 in a session
    _sorvane_deviceinfo deviceInfo{};
};

/**
 * Ends what the device SDK holds for a device of the tree. The tree manager
 * calls it with the tree lock held, on the thread of the edit, so a login is
 * ended before the node can be logged in again with new settings.
 */
class DeviceSessionCloser {
public:
    virtual ~DeviceSessionCloser() = default;
    /** Logs the session out of the SDK (the session is freed afterwards). */
    virtual void Logout(const DeviceSession& session) = 0;
    /** Destroys the SDK device object of a node that leaves the tree. */
    virtual void DestroyDeviceHandle(uint32_t deviceHandle) = 0;
};
