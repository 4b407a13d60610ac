#pragma once
// A recording fake of the reconnect thread's SDK calls: every call with the
// replaceable clock's time, logins answered per address, and a gate that holds
// one address's login until the test opens it.
#include "orvo/engine/DeviceLoginSdk.h"

#include <condition_variable>
#include <functional>
#include <mutex>
#include <string>
#include <vector>

namespace sessions_test {

struct SdkCall {
    std::string name;
    int64_t a = 0, b = 0;
    std::string text; // the login address
    int64_t monoMs = 0;
};

class FakeLoginSdk final : public DeviceLoginSdk {
public:
    int32_t SetConnectTime(uint32_t timeoutMs, uint32_t tries) override;
    int32_t CreateDeviceHandle(int32_t kind) override;
    int32_t Login(int32_t handle, const char* address, uint16_t port, const char* user,
                  const char* password, _sorvane_deviceinfo* info) override;
    int32_t Logout(int32_t handle, int32_t loginId) override;
    int32_t DestroyDeviceHandle(int32_t handle) override;

    std::vector<SdkCall> Calls();
    std::vector<SdkCall> CallsNamed(const std::string& name);
    /** Waits (real time, at most 10 s) until pred(calls) holds. */
    bool WaitFor(const std::function<bool(const std::vector<SdkCall>&)>& pred);
    /** Logins to this address wait in Login until OpenGate(). */
    void HoldAddress(const std::string& address);
    void OpenGate();
    /** Logins to this address fail (0). */
    void RefuseAddress(const std::string& address);
    /** Runs inside every login, on the reconnect thread. */
    std::function<void()> duringLogin;

private:
    void Record(SdkCall call);
    std::mutex m_mutex;
    std::condition_variable m_cond;
    std::vector<SdkCall> m_calls;
    std::string m_held, m_refused;
    bool m_gateOpen = false;
    int32_t m_nextHandle = 100;
    int32_t m_nextLogin = 500;
};

} // namespace sessions_test
