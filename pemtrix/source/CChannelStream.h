#pragma once
/**
 * The stream record of one channel of a session: the live stream over TCP,
 * UDP or multicast with its receive thread, the frame callback, the bit rate
 * and the channel's local recording.
 *
 * The receive thread owns the stream socket while it runs. Stop() sets the
 * stop flag and shuts the socket down, so every wait of the thread ends at
 * once; it then joins the thread and closes the socket. Called from the
 * stream's own thread (a frame callback), Stop() only flags and shuts down;
 * the thread is joined by the next Open or by the session's end.
 *
 * The recording file is written only under the recording lock: the thread
 * holds it while it writes a frame, StopRecord takes it to close the file, so
 * a file is never closed under a running write. A failed write stops the
 * recording, closes the file and is kept as the recording's state.
 *
 * Threads: Open, Stop and the recording calls from any caller thread (one at
 * a time per channel, serialised by the open lock); the frame callback runs on
 * the stream thread.
 */
#include "CBitRateMeter.h"
#include "CRecordFile.h"

#include "pemtrix/Pemtrix.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <thread>

namespace pemtrix {

class CNetSession;
class ServerInfo;

/** Stream transports of the stream request. */
constexpr int kTransportTcp = 1;
constexpr int kTransportUdp = 2;
constexpr int kTransportMulticast = 3;

/** Silence after which a stream thread ends: 15 s on TCP, 5 s on UDP and multicast. */
constexpr int64_t kTcpSilenceMs = 15000;
constexpr int64_t kUdpSilenceMs = 5000;

/** Socket receive buffers asked for per transport. */
constexpr int kTcpStreamBuffer = 307200;
constexpr int kUdpStreamBuffer = 819200;
constexpr int kMulticastStreamBuffer = 622080;

/** Recording state of kv_net_getRecordStatus. */
constexpr int kRecordIdle = 0;
constexpr int kRecordOn = 1;
constexpr int kRecordWriteFailed = -2;

class CChannelStream {
public:
    CChannelStream(CNetSession& session, int channel);
    ~CChannelStream();
    CChannelStream(const CChannelStream&) = delete;
    CChannelStream& operator=(const CChannelStream&) = delete;

    /** kv_net_openChannelStream for this channel: 0 or -1. */
    int Open(std::shared_ptr<ServerInfo> server, int transport, uint8_t stream, uint8_t extra);
    /** Ends the receive thread (see the class comment). */
    void Stop();
    bool Running() const { return m_running.load(); }

    void SetCallback(kv_stream_callback callback, void* user);
    int32_t BitRate() const { return m_bitRate.Rate(); }
    /** The socket buffer the kernel granted for the open stream (0 when none). */
    int GrantedBuffer() const { return m_granted.load(); }
    /** Frames dropped by the rebuild of the current stream. */
    uint64_t DroppedFrames() const { return m_dropped.load(); }

    /** kv_net_startRecord: 0, or -1 when no file could be opened. */
    int StartRecord(const std::string& path, int mode);
    /** kv_net_stopRecord: closes the file. */
    void StopRecord();
    int RecordStatus() const;

    /** The multicast group of a stream (dotted text) from the camera's network
     *  block (the first 92 bytes, may be null) or, without its flag, from the IP. */
    static std::string MulticastGroup(const uint8_t* networkBlock, const std::string& cameraIp,
                                      int channel, int stream);

private:
    int OpenTcp(uint8_t stream, uint8_t extra);
    int OpenUdp(uint8_t stream, uint8_t extra);
    int OpenMulticast(uint8_t stream, uint8_t extra);
    void BuildRequest(int transport, uint8_t stream, uint8_t extra, uint8_t out[28]) const;
    void JoinThread();
    bool IsOwnThread() const;
    void ShutdownStreamSocket();
    void CloseStreamSocket();

    void TcpLoop();
    void DatagramLoop(bool multicast);
    void Deliver(std::span<const uint8_t> frame, bool multicast);
    void Ended();

    CNetSession& m_session;
    const int m_channel;
    std::mutex m_openMutex;

    std::thread m_thread;
    std::atomic<std::thread::id> m_threadId{}; // the stream thread while it runs its loop
    std::mutex m_socketMutex;                  // shutdown and close of the stream socket
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_stop{false};
    std::atomic<int> m_socket{-1};
    int m_transport = 0;
    uint32_t m_cameraAddress = 0; // datagrams are taken from this address only
    std::shared_ptr<ServerInfo> m_server;
    std::atomic<int> m_granted{0};
    std::atomic<uint64_t> m_dropped{0};
    CBitRateMeter m_bitRate;

    std::mutex m_callbackMutex;
    kv_stream_callback m_callback = nullptr;
    void* m_user = nullptr;

    mutable std::mutex m_recordMutex;
    std::unique_ptr<CRecordFile> m_recordFile;
    std::string m_recordPath;
    bool m_recording = false;
    bool m_keySeen = false;
    bool m_writeFailed = false;
};

} // namespace pemtrix
