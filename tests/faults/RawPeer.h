#pragma once
/**
 * A raw TCP peer on 127.0.0.1 for the fault runs: each accepted connection is
 * handed to the script on the peer's own thread, which writes whatever bytes
 * a broken device would (a greeting and then garbage, half a message, a
 * lying length) and returns; the connection is closed when the script
 * returns. Each connection has its own thread (a camera's data connection
 * arrives while its control connection is open); Stop() shuts every open
 * connection down and joins every thread. Every public member is thread-safe.
 */
#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <thread>
#include <vector>

namespace faults {

using Bytes = std::vector<uint8_t>;

class RawPeer {
public:
    /** Runs on the peer thread for each accepted socket. */
    using Script = std::function<void(RawPeer& peer, int fd)>;

    RawPeer() = default;
    ~RawPeer() { Stop(); }
    RawPeer(const RawPeer&) = delete;
    RawPeer& operator=(const RawPeer&) = delete;

    bool Start(Script script);
    void Stop();
    uint16_t Port() const { return m_port; }
    size_t Accepted() const { return m_accepted.load(); }

    /** Writes all bytes (false when the client has gone). */
    static bool SendAll(int fd, const Bytes& bytes);
    /** Reads exactly n bytes within timeoutMs of real time (false: closed, time-out or stop). */
    bool RecvExact(int fd, uint8_t* out, size_t n, int timeoutMs = 5000);
    /** Reads and drops bytes until the client closes or the peer stops. */
    void DrainUntilClosed(int fd);
    bool Stopping() const { return m_stop.load(); }

private:
    void Loop();

    int m_listener = -1;
    uint16_t m_port = 0;
    Script m_script;
    std::atomic<bool> m_stop{false};
    std::atomic<size_t> m_accepted{0};
    std::mutex m_lock;
    std::vector<int> m_open; // sockets of running scripts (m_lock)
    struct ConnThread {
        std::thread thread;
        std::shared_ptr<std::atomic<bool>> done;
    };
    std::vector<ConnThread> m_connThreads; // (m_lock); joined once done
    void JoinDone();
    std::thread m_thread;
};

} // namespace faults
