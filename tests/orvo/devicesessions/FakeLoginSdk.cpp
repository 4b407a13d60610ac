/*
 * Stands in for the device SDK and logs its calls with their times. The thread under test makes
 * the SDK calls, while the test sets held or refused addresses and reads or awaits the log. One
 * mutex guards that state, and one condition variable serves both the login gate and WaitFor.
 */
#include "FakeLoginSdk.h"

#include "os/Clock.h"

#include <chrono>

namespace sessions_test {

// Takes the mutex itself, so callers must have released it. The notification lets WaitFor test its
// condition again after each call.
void FakeLoginSdk::Record(SdkCall call) {
    call.monoMs = platform::os::MonoMillis();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_calls.push_back(std::move(call));
    m_cond.notify_all();
}

int32_t FakeLoginSdk::SetConnectTime(uint32_t timeoutMs, uint32_t tries) {
    Record({"SetConnectTime", timeoutMs, tries, {}});
    return 1;
}

int32_t FakeLoginSdk::CreateDeviceHandle(int32_t kind) {
    int32_t handle;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        handle = m_nextHandle++;
    }
    Record({"CreateDeviceHandle", kind, handle, {}});
    return handle;
}

int32_t FakeLoginSdk::Login(int32_t handle, const char* address, uint16_t port, const char*,
                            const char*, _sorvane_deviceinfo*) {
    // Runs before the mutex is taken, so the callback may use this object's methods.
    if (duringLogin)
        duringLogin();
    int32_t login;
    bool refuse;
    {
        std::unique_lock<std::mutex> lock(m_mutex);
        // A held login is logged only after the gate opens, so until then Calls() does not show
        // it.
        if (m_held == address)
            m_cond.wait(lock, [&] { return m_gateOpen; });
        refuse = m_refused == address;
        // A refused login returns 0 and uses up no login number.
        login = refuse ? 0 : m_nextLogin++;
    }
    Record({"Login", handle, port, address});
    return login;
}

int32_t FakeLoginSdk::Logout(int32_t handle, int32_t loginId) {
    Record({"Logout", handle, loginId, {}});
    return 1;
}

int32_t FakeLoginSdk::DestroyDeviceHandle(int32_t handle) {
    Record({"DestroyDeviceHandle", handle, 0, {}});
    return 1;
}

std::vector<SdkCall> FakeLoginSdk::Calls() {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_calls;
}

std::vector<SdkCall> FakeLoginSdk::CallsNamed(const std::string& name) {
    std::vector<SdkCall> out;
    for (const SdkCall& c : Calls())
        if (c.name == name)
            out.push_back(c);
    return out;
}

// pred runs with the mutex held and must not call back into this object. On timeout the result is
// pred's last answer.
bool FakeLoginSdk::WaitFor(const std::function<bool(const std::vector<SdkCall>&)>& pred) {
    std::unique_lock<std::mutex> lock(m_mutex);
    return m_cond.wait_for(lock, std::chrono::seconds(10), [&] { return pred(m_calls); });
}

// Only one address is held at a time; a new one replaces it and closes the gate again.
void FakeLoginSdk::HoldAddress(const std::string& address) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_held = address;
    m_gateOpen = false;
}

void FakeLoginSdk::OpenGate() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_gateOpen = true;
    m_cond.notify_all();
}

void FakeLoginSdk::RefuseAddress(const std::string& address) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_refused = address;
}

} // namespace sessions_test
