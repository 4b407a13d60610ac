#pragma once
/**
 * The media part of a session: the 89 channel stream records, the talk
 * connection, the running download, the list of open data sockets and the
 * callbacks of the data connections.
 *
 * StopAll (called when the session ends) stops every stream and the talk and
 * shuts every data socket down, so that downloads, snapshots, upgrades and
 * playbacks running on other threads end at once; their owners close their
 * sockets and files themselves.
 *
 * Every member is thread-safe.
 */
#include "CChannelStream.h"
#include "CTalk.h"

#include "pemtrix/Pemtrix.h"

#include <array>
#include <atomic>
#include <memory>
#include <mutex>
#include <set>

namespace pemtrix {

class CNetSession;

constexpr int kStreamChannels = 89;

class CSessionMedia {
public:
    explicit CSessionMedia(CNetSession& session);
    ~CSessionMedia();

    CChannelStream& Channel(int channel) { return *m_channels[channel]; }
    CTalk& Talk() { return m_talk; }

    /** Data sockets of the session (snapshot, downloads, upgrade, playback). */
    void AddDataSocket(int fd);
    void RemoveDataSocket(int fd);

    /**
     * The one download of the session: Begin registers its socket (false when
     * another download runs); Stop sets the stop flag and shuts the socket
     * down; End forgets it. The download's own thread closes socket and file.
     */
    bool BeginDownload(int fd);
    void EndDownload();
    void StopDownload();
    const std::atomic<bool>* DownloadStopFlag() const { return &m_downloadStop; }

    void SetUpgradeCallback(kv_upgrade_callback callback, void* user);
    void CallUpgrade(int32_t percent);
    void SetDownloadStatusCallback(kv_download_status_callback callback, void* user);

    /** Stops streams and talk and wakes every data connection (session end). */
    void StopAll();
    /** True once StopAll ran: new data connections are refused. */
    bool Stopped() const { return m_stopped.load(); }

private:
    CNetSession& m_session;
    std::array<std::unique_ptr<CChannelStream>, kStreamChannels> m_channels;
    CTalk m_talk;

    std::mutex m_mutex;
    std::set<int> m_dataSockets;
    int m_downloadSocket = -1;
    std::atomic<bool> m_downloadStop{false};
    std::atomic<bool> m_stopped{false};

    kv_upgrade_callback m_upgradeCb = nullptr;
    void* m_upgradeUser = nullptr;
    kv_download_status_callback m_downloadStatusCb = nullptr;
    void* m_downloadStatusUser = nullptr;
};

} // namespace pemtrix
