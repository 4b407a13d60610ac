/*
 * Holds what a session must stop when it ends: channel streams, the talk and the descriptors of
 * open data connections. Owners add and remove their sockets; StopAll only shuts them down, which
 * wakes the owning threads so that they can close them. m_mutex guards the socket list, the
 * download socket and the callbacks.
 */
#include "CSessionMedia.h"

#include "net/Socket.h"

namespace pemtrix {

CSessionMedia::CSessionMedia(CNetSession& session) : m_session(session), m_talk(session) {
    for (int i = 0; i < kStreamChannels; ++i)
        m_channels[i] = std::make_unique<CChannelStream>(session, i);
}

CSessionMedia::~CSessionMedia() {
    StopAll();
}

void CSessionMedia::AddDataSocket(int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dataSockets.insert(fd);
    // StopAll sets m_stopped before it takes the lock, so a socket added meanwhile is either in
    // the list it walks or shut down here.
    if (m_stopped.load())
        platform::net::ShutdownSocket(fd);
}

void CSessionMedia::RemoveDataSocket(int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_dataSockets.erase(fd);
}

bool CSessionMedia::BeginDownload(int fd) {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (m_downloadSocket >= 0)
        return false;
    m_downloadSocket = fd;
    m_downloadStop.store(false);
    return true;
}

void CSessionMedia::EndDownload() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloadSocket = -1;
}

void CSessionMedia::StopDownload() {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloadStop.store(true);
    if (m_downloadSocket >= 0)
        platform::net::ShutdownSocket(m_downloadSocket);
}

void CSessionMedia::SetUpgradeCallback(kv_upgrade_callback callback, void* user) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_upgradeCb = callback;
    m_upgradeUser = user;
}

void CSessionMedia::CallUpgrade(int32_t percent) {
    kv_upgrade_callback callback;
    void* user;
    {
        std::lock_guard<std::mutex> lock(m_mutex);
        callback = m_upgradeCb;
        user = m_upgradeUser;
    }
    // Called without the lock, so the callback may itself call SetUpgradeCallback.
    if (callback)
        callback(percent, user);
}

void CSessionMedia::SetDownloadStatusCallback(kv_download_status_callback callback, void* user) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloadStatusCb = callback;
    m_downloadStatusUser = user;
}

void CSessionMedia::StopAll() {
    m_stopped.store(true);
    for (auto& channel : m_channels)
        channel->Stop();
    // Stopping the talk joins its thread, so m_mutex is not held yet: a talk callback waiting for
    // it would block the join.
    m_talk.Stop();
    std::lock_guard<std::mutex> lock(m_mutex);
    m_downloadStop.store(true);
    for (int fd : m_dataSockets)
        platform::net::ShutdownSocket(fd);
}

} // namespace pemtrix
