#pragma once
/**
 * The device-SDK calls with which the tree's reconnect thread logs devices in
 * and the tree ends dropped sessions: by default Sorvane's (SorvaneLoginSdk),
 * replaceable in tests so that passes, time-outs and logins can be observed.
 */
#include "DeviceSession.h"

#include <cstdint>

class DeviceLoginSdk {
public:
    virtual ~DeviceLoginSdk() = default;
    virtual int32_t SetConnectTime(uint32_t timeoutMs, uint32_t tries) = 0;
    /** A new device object: its handle (> 0), 0 when none could be made. */
    virtual int32_t CreateDeviceHandle(int32_t kind) = 0;
    /** The login id (> 0) or a failure (0 or less); may block for the connect time. */
    virtual int32_t Login(int32_t handle, const char* address, uint16_t port, const char* user,
                          const char* password, _sorvane_deviceinfo* info) = 0;
    virtual int32_t Logout(int32_t handle, int32_t loginId) = 0;
    virtual int32_t DestroyDeviceHandle(int32_t handle) = 0;
};

/** The SORVANE::SORVANE_ calls. Stateless; any thread. */
class SorvaneLoginSdk final : public DeviceLoginSdk {
public:
    static SorvaneLoginSdk& Instance();
    int32_t SetConnectTime(uint32_t timeoutMs, uint32_t tries) override;
    int32_t CreateDeviceHandle(int32_t kind) override;
    int32_t Login(int32_t handle, const char* address, uint16_t port, const char* user,
                  const char* password, _sorvane_deviceinfo* info) override;
    int32_t Logout(int32_t handle, int32_t loginId) override;
    int32_t DestroyDeviceHandle(int32_t handle) override;
};

/**
 * Ends the sessions that the tree drops through a DeviceLoginSdk: logs them
 * out and destroys the device objects of nodes that leave the tree. The
 * handle of a login in flight (outside the tree lock) is not destroyed under
 * the running login: the closer notes it, and the reconnect thread logs that
 * login out and destroys the handle when the login returns.
 * Called under the tree lock only (no lock of its own).
 */
class LoginSdkCloser final : public DeviceSessionCloser {
public:
    void SetSdk(DeviceLoginSdk* sdk) { m_sdk = sdk; }
    /** The handle whose login now runs (0: none); clears the destroyed note. */
    void SetInFlight(int32_t handle) {
        m_inFlight = handle;
        m_inFlightDestroyed = false;
    }
    /** True when the node of the handle in flight left the tree meanwhile. */
    bool InFlightDestroyed() const { return m_inFlightDestroyed; }

    void Logout(const DeviceSession& session) override;
    void DestroyDeviceHandle(uint32_t deviceHandle) override;

private:
    DeviceLoginSdk* m_sdk = nullptr;
    int32_t m_inFlight = 0;
    bool m_inFlightDestroyed = false;
};
