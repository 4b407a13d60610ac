// Camera object: creation, login, logout and the heartbeat thread.
#include "CIPCSorvane.h"

#include "os/Clock.h"

std::atomic<int32_t> g_sorvaneIpcBufferTime{300};

namespace {
constexpr int64_t kHeartbeatCycleMs = 3000;
// The test is "greater than", so the fourth miss in a row triggers a new login. With cycles of
// 3000 ms that is about 9 seconds after the first miss, plus the time the calls take.
constexpr int32_t kMaxMisses = 3;
} // namespace

CIPCSorvane::CIPCSorvane() = default;

CIPCSorvane::~CIPCSorvane() {
    // The program stops everything first; threads still running are stopped and
    // joined here so that none outlives the object.
    StopPlayBack(m_playHandle.load());
    // The stop request comes before the join so that the download can end. Destroying a
    // std::thread that is still joinable would terminate the program.
    if (m_download.joinable()) {
        kv_net_stopDownloadFileByTime(m_loginId.load());
        m_download.join();
    }
    if (m_live.load() || m_livePacing.joinable())
        StopLivePlay(0);
    if (m_player.load() > 0)
        StopVoiceCom(m_loginId.load());
    // Last, because the steps above still use the login id, which Logout resets to 0.
    if (m_loginId.load() > 0)
        Logout();
}

int32_t CIPCSorvane::Login(const char* address, uint16_t port, const char* user,
                           const char* password, _sorvane_deviceinfo*) {
    // A second login replaces the first: one record, one heartbeat thread. Logged
    // out before the session lock is taken: Logout joins the heartbeat, which takes it.
    if (m_loginId.load() > 0 || m_heartbeat.joinable())
        Logout();
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    const int32_t handle = kv_net_initServerInfo(address, port, user, password);
    m_loginId = handle;
    if (handle <= 0)
        return 0;
    // Zero means success here, unlike the handle above. On failure the server record is released
    // and the id cleared, so that no later call uses a dead handle.
    if (kv_net_userLogin(handle) != 0) {
        kv_net_deinitServerInfo(handle);
        m_loginId = 0;
        return 0;
    }
    m_missCount = 0;
    {
        // Set before the thread starts; otherwise its first check could see false and end the
        // heartbeat at once.
        std::lock_guard<std::mutex> lock(m_hbMutex);
        m_hbRunning = true;
    }
    m_heartbeat = std::thread(&CIPCSorvane::HeartbeatThread, this);
    m_loggedIn = 1;
    return 1;
}

// Can be repeated: with no thread to join and an id of 0, it only clears the state again. The flag
// changes under m_hbMutex so that the heartbeat cannot miss the wake-up between testing it and
// going to sleep. The thread id check keeps the heartbeat from joining itself.
int32_t CIPCSorvane::Logout() {
    {
        std::lock_guard<std::mutex> lock(m_hbMutex);
        m_hbRunning = false;
    }
    m_hbCond.notify_all();
    // Joined without the session lock: the heartbeat takes it in its cycle.
    if (m_heartbeat.joinable() && m_heartbeat.get_id() != std::this_thread::get_id())
        m_heartbeat.join();
    std::lock_guard<std::recursive_mutex> session(m_sessionLock);
    const int32_t id = m_loginId.load();
    m_loggedIn = 0;
    m_online = 0;
    if (id > 0) {
        kv_net_userLogout(id);
        kv_net_deinitServerInfo(id);
    }
    m_loginId = 0;
    return 1;
}

// Each cycle checks the connection, then the stream, then the recording. restartRecording outlives
// a cycle: it is set when the stream or connection fails and used once the channel is alive again.
void CIPCSorvane::HeartbeatThread() {
    bool restartRecording = false;
    for (;;) {
        {
            std::lock_guard<std::mutex> lock(m_hbMutex);
            if (!m_hbRunning)
                break;
        }
        const int32_t id = m_loginId.load();
        if (kv_net_getHeartbeatStatus(id) == 1) {
            std::lock_guard<std::recursive_mutex> session(m_sessionLock);
            if (kv_net_getChannelStatus(id, 0) == 0) {
                // The stream died: open it again with the same stream number.
                if (m_live.load()) {
                    if (m_recording)
                        restartRecording = true;
                    const uint8_t stream = static_cast<uint8_t>(m_streamNumber.load());
                    kv_net_closeChannelStream(id, 0, stream, 0);
                    kv_net_openChannelStream(id, 0, KV_TRANSPORT_TCP, stream, 0);
                    kv_net_registerChannelStreamCallback(id, 0, &CIPCSorvane::OnLiveFrame, this);
                    kv_net_startChannelStream(id, 0, 0, stream);
                    bool haveCallback;
                    {
                        // Held only to read the pointer and released before the library is called.
                        std::lock_guard<std::mutex> lock(m_callbackLock);
                        haveCallback = m_msgCallback != nullptr;
                    }
                    if (haveCallback)
                        kv_net_registerServerAlarmInfoCallback(id, &CIPCSorvane::OnAlarmInfo, this);
                    m_streamAlive = 1;
                    m_live = 1;
                }
            } else {
                m_streamAlive = 1;
                if (m_recording) {
                    // Multiplied in 64 bits, since 5,000,000 seconds in milliseconds no longer fit
                    // in 32. A length of 600 starts a new recording at the first cycle after
                    // 600,000 ms.
                    const bool lengthPassed = platform::os::MonoMillis() - m_recordStartMs >=
                                              int64_t(m_recordLength) * 1000;
                    if (lengthPassed || m_formatChanged.exchange(false)) {
                        // Copied first, so the restart does not depend on what StopLiveRecord
                        // leaves in the fields.
                        const uint32_t length = m_recordLength;
                        const std::string folder = m_recordFolder, prefix = m_recordPrefix;
                        StopLiveRecord(id, 0, 0);
                        StartRecordLocked(id, 0, length, folder, prefix);
                    }
                }
                if (restartRecording) {
                    // After a reopened stream this is still true from the old recording.
                    m_recording = false;
                    StartRecordLocked(id, 0, m_recordLength, m_recordFolder, m_recordPrefix);
                    restartRecording = false;
                }
            }
            // An answered heartbeat resets the count even if the channel was dead, so only
            // consecutive misses add up.
            m_missCount = 0;
        } else {
            m_missCount = m_missCount.load() + 1;
        }
        // The count is not reset here, so the login is retried in each further missed cycle until
        // a heartbeat is answered.
        if (m_missCount.load() > kMaxMisses) {
            std::lock_guard<std::recursive_mutex> session(m_sessionLock);
            if (m_recording) {
                StopLiveRecord(id, 0, 0);
                restartRecording = true;
            }
            if (m_loggedIn.load()) {
                m_loggedIn = 0;
                kv_net_userLogout(id);
            }
            if (kv_net_userLogin(id) == 0) {
                m_loggedIn = 1;
            } else {
                m_loggedIn = 0;
                kv_net_userLogout(id);
            }
        }
        // A successful new login alone does not set this back to 1; the next answered heartbeat
        // does.
        m_online = m_missCount.load() <= kMaxMisses ? 1 : 0;
        m_cycles = m_cycles.load() + 1;
        std::unique_lock<std::mutex> lock(m_hbMutex);
        platform::os::WaitFor(m_hbCond, lock, kHeartbeatCycleMs, [this] { return !m_hbRunning; });
    }
}
