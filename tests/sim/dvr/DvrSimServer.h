#pragma once
/**
 * The network side of the DVR simulator: a loopback TCP listener and one loop
 * thread that owns every peer socket. Other threads queue output and commands
 * and wake the loop (eventfd). Frames received from a peer are kept for the
 * tests and passed to the handler, which is where the device's behaviour
 * lives (the protocol device grows on top of this).
 *
 * Output can be cut into segments at chosen sizes with pauses between them,
 * or several frames merged into one write, to exercise the library's framing.
 * Peer ids are 1, 2, ... in accept order. Every public member is thread-safe.
 */
#include "SimFraming.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace dvrsim {

class DvrSimServer;

/** Device behaviour; called on the server's loop thread. */
class DvrSimHandler {
public:
    virtual ~DvrSimHandler() = default;
    virtual void OnConnected(DvrSimServer& server, int peer) {}
    /** Every frame with the "AAAA" magic, keep-alives included (length 0). */
    virtual void OnFrame(DvrSimServer& server, int peer, const SimFrame& frame) {}
    virtual void OnClosed(DvrSimServer& server, int peer) {}
};

class DvrSimServer {
public:
    explicit DvrSimServer(DvrSimHandler* handler = nullptr);
    ~DvrSimServer();
    DvrSimServer(const DvrSimServer&) = delete;
    DvrSimServer& operator=(const DvrSimServer&) = delete;

    /** Listens on 127.0.0.1:port (0: an ephemeral port). */
    bool Start(uint16_t port = 0);
    /** Closes every peer and joins the loop thread. */
    void Stop();
    uint16_t Port() const { return m_port; }

    /** Queues bytes. cuts: segment sizes, the last repeated (empty: one
     *  write); pauseMs: real pause between segments. */
    void SendBytes(int peer, Bytes bytes, std::vector<size_t> cuts = {}, int pauseMs = 0);
    void SendFrame(int peer, const Bytes& body) { SendBytes(peer, EncodeFrame(body)); }
    void SendKeepAlive(int peer) { SendBytes(peer, EncodeKeepAlive()); }
    /** Closes the peer's socket (the library sees the peer close), by default
     *  once the output queued before has gone out. */
    void ClosePeer(int peer, bool afterOutput = true);
    /** Stops (false) or resumes reading a peer, so that its socket fills up. */
    void SetReading(int peer, bool reading);

    std::vector<int> Peers() const;
    /** Drops the records (frames received) of closed peers, so that a long
     *  run does not grow; peer ids are never reused. */
    void ForgetClosedPeers();
    std::vector<SimFrame> Frames(int peer) const;
    size_t KeepAlivesReceived(int peer) const;
    size_t BadMagicReceived(int peer) const;
    bool PeerClosed(int peer) const;

    size_t FrameCount(int peer) const;

    /** Waits (real time, bounded) until pred() holds; pred runs unlocked and
     *  may call the members above. */
    bool WaitUntil(const std::function<bool()>& pred, int timeoutMs = 10000) const;
    bool WaitForPeers(size_t count, int timeoutMs = 10000) const;
    /** Waits until the peer has sent count frames other than keep-alives. */
    bool WaitForFrames(int peer, size_t count, int timeoutMs = 10000) const;

private:
    struct Segment {
        Bytes bytes;
        int pauseAfterMs = 0;
    };
    struct Peer {
        int fd = -1;
        bool closed = false;
        bool reading = true;
        bool closeAfterOutput = false;
        SimFrameDecoder decoder;
        std::vector<SimFrame> frames;
        size_t keepAlives = 0;
        std::deque<Segment> out;
        size_t outOffset = 0;
        std::chrono::steady_clock::time_point notBefore{};
    };

    void Loop();
    void Wake();
    void AcceptAll();
    void ReadPeer(int id, Peer& peer);
    void WritePeer(Peer& peer);
    void ClosePeerLocked(int id, Peer& peer);

    DvrSimHandler* m_handler;
    int m_listener = -1;
    int m_wakeFd = -1;
    uint16_t m_port = 0;
    std::atomic<bool> m_running{false};
    std::atomic<bool> m_forgetClosed{false};
    std::thread m_thread;
    mutable std::mutex m_lock;
    mutable std::condition_variable m_changed;
    std::map<int, std::unique_ptr<Peer>> m_peers;
    int m_nextId = 1;
};

} // namespace dvrsim
