/*
 * Polls the armed devices from one thread and hands their states to a single callback. Start
 * launches the thread, which alternates between PollOnce and a sleep until Stop clears the running
 * flag. Callers and the thread share the armed list under one lock and the callback with its user
 * value under another. Each pass works from copies of both, so either may change while it runs.
 */
#include "CAlarmManager.h"

#include "CLastErrorTable.h"
#include "halbrek/SorvaneError.h"
#include "os/Clock.h"

#include <algorithm>
#include <cstring>

CAlarmManager::~CAlarmManager() {
    Stop();
}

int CAlarmManager::Start(CDeviceManager& devices) {
    // Stored before the thread starts, because PollOnce uses the pointer without a null check.
    m_devices = &devices;
    if (m_thread)
        return 1;
    m_thread = StartThread(&CAlarmManager::AlarmThreadEntry, this, &m_running);
    if (!m_thread) {
        SetSdkError(SORVANE_ERR_NO_RESOURCES);
        return 0;
    }
    return 1;
}

void CAlarmManager::Stop() {
    StopThread(&m_thread, &m_running);
}

void CAlarmManager::Clear() {
    std::lock_guard<std::recursive_mutex> guard(m_armedLock);
    m_armed.clear();
}

int CAlarmManager::SetDVRMessageCallBack(DeviceMessageCallback callback, void* user) {
    std::lock_guard<std::mutex> guard(m_callbackLock);
    m_callback = callback;
    m_user = callback ? user : nullptr;
    return 1;
}

int32_t CAlarmManager::SetupAlarmChan(int32_t loginHandle) {
    // Only a known device is armed, so no dead handle is polled.
    if (!m_devices || !m_devices->FindSession(loginHandle)) {
        SetSdkError(SORVANE_ERR_UNKNOWN_HANDLE);
        return -1;
    }
    std::lock_guard<std::recursive_mutex> guard(m_armedLock);
    if (std::find(m_armed.begin(), m_armed.end(), loginHandle) == m_armed.end())
        m_armed.push_back(loginHandle);
    return loginHandle;
}

void CAlarmManager::Disarm(int32_t handle) {
    std::lock_guard<std::recursive_mutex> guard(m_armedLock);
    std::erase(m_armed, handle);
}

int CAlarmManager::CloseAlarmChan(int32_t alarmHandle) {
    Disarm(alarmHandle);
    return 1;
}

void CAlarmManager::OnLogout(int32_t loginHandle) {
    Disarm(loginHandle);
}

size_t CAlarmManager::ArmedCount() const {
    std::lock_guard<std::recursive_mutex> guard(m_armedLock);
    return m_armed.size();
}

bool CAlarmManager::IsArmed(int32_t loginHandle) const {
    std::lock_guard<std::recursive_mutex> guard(m_armedLock);
    return std::find(m_armed.begin(), m_armed.end(), loginHandle) != m_armed.end();
}

void CAlarmManager::AlarmThreadEntry(void* self) {
    static_cast<CAlarmManager*>(self)->AlarmThread();
}

void CAlarmManager::AlarmThread() {
    m_passHandles.reserve(64);
    while (m_running.load()) {
        PollOnce();
        // The wait is counted from the end of the pass: if polling takes 300 ms, the next pass
        // starts about 1300 ms after this one began.
        platform::os::SleepUntil(platform::os::MonoMillis() + kPollIntervalMs, &m_running);
    }
}

void CAlarmManager::PollOnce() {
    // The pair is copied under its own lock, released before any callback runs. That mutex is not
    // recursive, so holding it would block a callback that calls SetDVRMessageCallBack.
    DeviceMessageCallback callback;
    void* user;
    {
        std::lock_guard<std::mutex> guard(m_callbackLock);
        callback = m_callback;
        user = m_user;
    }
    // The whole pass runs under the armed-list lock: arming and disarming
    // from other threads wait for it; the callback may re-enter.
    std::lock_guard<std::recursive_mutex> guard(m_armedLock);
    // The loop walks a copy because a callback may arm or disarm devices, which would invalidate
    // iterators into m_armed. A handle armed during the pass waits for the next one.
    m_passHandles.assign(m_armed.begin(), m_armed.end());
    for (const int32_t handle : m_passHandles) {
        if (!m_running.load())
            return;
        // A callback may have disarmed it meanwhile.
        if (std::find(m_armed.begin(), m_armed.end(), handle) == m_armed.end())
            continue;
        // A device logged out behind our back is disarmed, not polled forever.
        if (!m_devices->FindSession(handle)) {
            Disarm(handle);
            continue;
        }
        std::memset(m_alarmStates, 0, sizeof m_alarmStates);
        // A negative result counts as 0 entries and still gives a callback of length 0; more than
        // 256 is cut to 256, so the length never exceeds 256 x 16 = 4096 bytes, the buffer size.
        const int n = std::clamp(m_devices->GetAlarmStates(handle, m_alarmStates, kMaxEntries), 0,
                                 int(kMaxEntries));
        if (callback)
            callback(kDeviceMessageAlarmStates, handle, reinterpret_cast<char*>(m_alarmStates),
                     uint32_t(n) * kAlarmStateEntrySize, user);
        const int m = std::clamp(m_devices->GetRecordStates(handle, m_recordStates, kMaxEntries), 0,
                                 int(kMaxEntries));
        if (callback)
            callback(kDeviceMessageRecordStates, handle, reinterpret_cast<char*>(m_recordStates),
                     uint32_t(m) * kRecordStatePairSize, user);
        // The alarm buffer is reused for the disk message, so the entries already reported are
        // wiped first; only its first 4 bytes are then filled.
        std::memset(m_alarmStates, 0, sizeof m_alarmStates);
        uint32_t kind = 0, state = 0;
        if (m_devices->GetDiskStateChange(handle, &kind, &state) && callback) {
            halbrek::PutLe32(m_alarmStates, kind);
            callback(kDeviceMessageDiskState, handle, reinterpret_cast<char*>(m_alarmStates), state,
                     user);
        }
    }
}
