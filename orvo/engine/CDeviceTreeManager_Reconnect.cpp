// The reconnect thread: pass after pass it logs every device of the tree that
// has no session in, with the connect time-out growing 1600, 3200, 6400 ms,
// and pauses twice the next pass's time-out between passes. It holds the tree
// lock only to take the snapshot, to read one node and to attach a session;
// name resolution and the login run without it, so the GUI can edit the tree
// meanwhile.
#include "CDeviceTreeManager.h"

#include "CDeviceNode.h"
#include "DeviceAddress.h"
#include "os/Clock.h"

#include <algorithm>
#include <string>

void CDeviceTreeManager::SetLoginSdk(DeviceLoginSdk* sdk) {
    CScopedLock lock(m_treeLock);
    m_loginSdk = sdk;
    m_sdkCloser.SetSdk(&LoginSdk());
}

DeviceLoginSdk& CDeviceTreeManager::LoginSdk() const {
    return m_loginSdk ? *m_loginSdk : SorvaneLoginSdk::Instance();
}

int CDeviceTreeManager::StartReconnectThread() {
    {
        CScopedLock lock(m_treeLock);
        if (m_reconnectThread)
            return 1; // it runs already: no second thread
        // Sessions dropped from now on (edits, deletes, unload) are logged out.
        m_sdkCloser.SetSdk(&LoginSdk());
        if (!m_sessionCloser)
            m_sessionCloser = &m_sdkCloser;
    }
    m_reconnectThread =
        StartThread(&CDeviceTreeManager::ReconnectThreadEntry, this, &m_reconnectRunning);
    return m_reconnectThread ? 1 : 0;
}

void CDeviceTreeManager::StopReconnectThread() {
    // The thread may be inside a login; the stop waits for it to return.
    StopThread(&m_reconnectThread, &m_reconnectRunning);
}

void CDeviceTreeManager::ReconnectThreadEntry(void* self) {
    static_cast<CDeviceTreeManager*>(self)->ReconnectLoop();
}

int CDeviceTreeManager::ReconnectLoop() {
    uint32_t connectMs = kFirstConnectMs;
    while (m_reconnectRunning.load()) {
        ReconnectPass(connectMs);
        if (connectMs < kLastConnectMs)
            connectMs *= 2;
        // The pause, in steps so that a stop ends it within one step.
        const int64_t deadline = platform::os::MonoMillis() + 2 * int64_t(connectMs);
        while (m_reconnectRunning.load()) {
            const int64_t now = platform::os::MonoMillis();
            if (now >= deadline)
                break;
            platform::os::SleepUntil(std::min<int64_t>(now + kPauseStepMs, deadline),
                                     &m_reconnectRunning);
        }
    }
    return 0;
}

void CDeviceTreeManager::ReconnectPass(uint32_t connectMs) {
    std::vector<TreeNodeEntry> snapshot;
    GetAllNodes(&snapshot); // under the lock, released on return
    LoginSdk().SetConnectTime(connectMs, 1);
    for (const TreeNodeEntry& entry : snapshot) {
        if (!m_reconnectRunning.load())
            return;
        if (entry.nodeType == device_tree::kNodeDevice)
            LoginDevice(entry.nodeId);
    }
}

void CDeviceTreeManager::LoginDevice(uint32_t nodeId) {
    std::string address, user, password;
    uint16_t port = 0;
    int32_t handle = 0;
    DeviceLoginSdk* sdk = nullptr;
    {
        CScopedLock lock(m_treeLock);
        CDeviceNode* device = FindDevice(nodeId);
        if (!device || device->GetData())
            return;
        address = device->GetAddress();
        port = device->GetPort();
        user = device->GetUser();
        password = device->GetPassword();
        sdk = &LoginSdk();
        handle = static_cast<int32_t>(device->GetDeviceHandle());
        if (handle <= 0) {
            handle = sdk->CreateDeviceHandle(static_cast<int32_t>(device->GetDeviceKind()));
            device->SetDeviceHandle(static_cast<uint32_t>(handle));
        }
        if (handle <= 0)
            return; // the SDK's table is full: next pass
        m_sdkCloser.SetInFlight(handle);
    }

    // Outside the lock: a host name is resolved (thread-safe) and the login may
    // wait for the connect time-out.
    std::string dotted;
    int32_t loginId = 0;
    _sorvane_deviceinfo info{};
    const bool resolved = ResolveDeviceAddress(address, &dotted);
    if (resolved)
        loginId = sdk->Login(handle, dotted.c_str(), port, user.c_str(), password.c_str(), &info);

    CScopedLock lock(m_treeLock);
    const bool handleDestroyed = m_sdkCloser.InFlightDestroyed();
    m_sdkCloser.SetInFlight(0);
    CDeviceNode* device = FindDevice(nodeId);
    // A node changed meanwhile (new address, port, user or password) is logged
    // in with its new settings in the next pass, not kept on the old ones.
    const bool unchanged = device && device->GetAddress() == address && device->GetPort() == port &&
                           device->GetUser() == user && device->GetPassword() == password &&
                           !device->GetData() &&
                           static_cast<int32_t>(device->GetDeviceHandle()) == handle;
    if (loginId > 0 && unchanged) {
        auto session = std::make_unique<DeviceSession>();
        session->deviceHandle = static_cast<uint32_t>(handle);
        session->loginId = static_cast<uint32_t>(loginId);
        session->deviceInfo = info;
        device->SetData(std::move(session));
        return;
    }
    if (resolved)
        sdk->Logout(handle, loginId); // also a failed login (the SDK's habit)
    if (handleDestroyed)
        sdk->DestroyDeviceHandle(handle); // its node left the tree during the login
}

// --- The Sorvane login calls and the closer -------------------------------------

SorvaneLoginSdk& SorvaneLoginSdk::Instance() {
    static SorvaneLoginSdk sdk;
    return sdk;
}

int32_t SorvaneLoginSdk::SetConnectTime(uint32_t timeoutMs, uint32_t tries) {
    return SORVANE::SORVANE_SetConnectTime(timeoutMs, tries);
}
int32_t SorvaneLoginSdk::CreateDeviceHandle(int32_t kind) {
    return SORVANE::SORVANE_CreateDeviceHandle(kind);
}
int32_t SorvaneLoginSdk::Login(int32_t handle, const char* address, uint16_t port, const char* user,
                               const char* password, _sorvane_deviceinfo* info) {
    return SORVANE::SORVANE_Login(handle, address, port, user, password, info);
}
int32_t SorvaneLoginSdk::Logout(int32_t handle, int32_t loginId) {
    return SORVANE::SORVANE_Logout(handle, loginId);
}
int32_t SorvaneLoginSdk::DestroyDeviceHandle(int32_t handle) {
    return SORVANE::SORVANE_DestoryDeviceHandle(handle);
}

void LoginSdkCloser::Logout(const DeviceSession& session) {
    if (m_sdk)
        m_sdk->Logout(static_cast<int32_t>(session.deviceHandle),
                      static_cast<int32_t>(session.loginId));
}

void LoginSdkCloser::DestroyDeviceHandle(uint32_t deviceHandle) {
    if (m_inFlight != 0 && static_cast<int32_t>(deviceHandle) == m_inFlight) {
        m_inFlightDestroyed = true; // the reconnect thread destroys it after the login
        return;
    }
    if (m_sdk)
        m_sdk->DestroyDeviceHandle(static_cast<int32_t>(deviceHandle));
}
