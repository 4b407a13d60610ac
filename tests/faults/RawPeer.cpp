/*
 * Runs a small TCP server on a loopback port whose replies are decided by a caller's script. Start
 * opens the listener and launches the accept loop, which gives each connection a thread of its own
 * and joins those that have finished. The list of open sockets and the list of threads are shared
 * under m_lock. Waits are cut into 10 ms slices so that the loop and the read helpers notice the
 * stop flag soon. Shutdown goes in a fixed order: accept thread first, then the sockets, then the
 * script threads.
 */
#include "RawPeer.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace faults {

namespace {

/** Waits up to ms (real time) for fd to be readable; 1 ready, 0 time-out, -1 error. */
int WaitIn(int fd, int ms) {
    pollfd p{fd, POLLIN, 0};
    const int r = ::poll(&p, 1, ms);
    // A signal counts as a time-out, so the caller goes round its loop and looks at the stop flag
    // again.
    return r < 0 ? (errno == EINTR ? 0 : -1) : r;
}

} // namespace

bool RawPeer::Start(Script script) {
    m_script = std::move(script);
    m_listener = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (m_listener < 0)
        return false;
    sockaddr_in addr{};
    addr.sin_family = AF_INET;
    addr.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // Port 0 lets the kernel pick a free port; getsockname then writes the chosen one back into
    // addr.
    addr.sin_port = 0;
    socklen_t len = sizeof addr;
    if (::bind(m_listener, reinterpret_cast<sockaddr*>(&addr), sizeof addr) != 0 ||
        ::listen(m_listener, 16) != 0 ||
        ::getsockname(m_listener, reinterpret_cast<sockaddr*>(&addr), &len) != 0) {
        ::close(m_listener);
        m_listener = -1;
        return false;
    }
    m_port = ntohs(addr.sin_port);
    m_stop = false;
    m_thread = std::thread([this] { Loop(); });
    return true;
}

void RawPeer::Stop() {
    // Covers a peer that never started, a failed Start and a second Stop, such as the destructor's
    // after an explicit one.
    if (!m_thread.joinable())
        return;
    m_stop = true;
    m_thread.join(); // no new connection after this
    std::vector<ConnThread> threads;
    {
        // Descriptors are erased and closed under this same lock, so each one listed here is still
        // open and its number has not been reused.
        std::lock_guard<std::mutex> guard(m_lock);
        for (int fd : m_open)
            ::shutdown(fd, SHUT_RDWR);
        threads.swap(m_connThreads);
    }
    // Joined outside the lock, because each connection thread takes m_lock to remove its socket
    // and would otherwise deadlock with this join.
    for (ConnThread& t : threads)
        t.thread.join();
    ::close(m_listener);
    m_listener = -1;
}

void RawPeer::Loop() {
    while (!m_stop.load()) {
        if (WaitIn(m_listener, 10) != 1)
            continue;
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (fd < 0)
            continue;
        ++m_accepted;
        JoinDone();
        // Held until the thread is listed, so a script that returns at once waits here before it
        // removes its descriptor.
        std::lock_guard<std::mutex> guard(m_lock);
        m_open.push_back(fd);
        auto done = std::make_shared<std::atomic<bool>>(false);
        std::thread thread([this, fd, done] {
            m_script(*this, fd);
            {
                std::lock_guard<std::mutex> inner(m_lock);
                m_open.erase(std::find(m_open.begin(), m_open.end(), fd));
                ::close(fd);
            }
            done->store(true);
        });
        m_connThreads.push_back({std::move(thread), done});
    }
}

void RawPeer::JoinDone() {
    std::vector<ConnThread> finished;
    {
        std::lock_guard<std::mutex> guard(m_lock);
        for (auto it = m_connThreads.begin(); it != m_connThreads.end();) {
            if (it->done->load()) {
                finished.push_back(std::move(*it));
                it = m_connThreads.erase(it);
            } else {
                ++it;
            }
        }
    }
    for (ConnThread& t : finished)
        t.thread.join();
}

bool RawPeer::SendAll(int fd, const Bytes& bytes) {
    size_t done = 0;
    while (done < bytes.size()) {
        // MSG_NOSIGNAL turns a write to a closed connection into an error return instead of a
        // SIGPIPE that would end the test process.
        const ssize_t n = ::send(fd, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
        if (n <= 0) {
            if (n < 0 && errno == EINTR)
                continue;
            return false;
        }
        done += size_t(n);
    }
    return true;
}

bool RawPeer::RecvExact(int fd, uint8_t* out, size_t n, int timeoutMs) {
    size_t done = 0;
    int waited = 0;
    while (done < n) {
        if (m_stop.load() || waited >= timeoutMs)
            return false;
        const int ready = WaitIn(fd, 10);
        if (ready < 0)
            return false;
        if (ready == 0) {
            // Only empty waits count: 5000 ms means 500 idle slices in total, while slices that
            // bring data cost nothing.
            waited += 10;
            continue;
        }
        const ssize_t r = ::recv(fd, out + done, n - done, 0);
        if (r <= 0) {
            if (r < 0 && errno == EINTR)
                continue;
            return false;
        }
        done += size_t(r);
    }
    return true;
}

void RawPeer::DrainUntilClosed(int fd) {
    uint8_t scratch[4096];
    while (!m_stop.load()) {
        const int ready = WaitIn(fd, 10);
        if (ready < 0)
            return;
        if (ready == 0)
            continue;
        const ssize_t r = ::recv(fd, scratch, sizeof scratch, 0);
        if (r == 0 || (r < 0 && errno != EINTR))
            return;
    }
}

} // namespace faults
