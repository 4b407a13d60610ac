/*
 * Runs a small TCP server whose loop thread accepts, reads and writes without blocking, while
 * callers on other threads only change peer records and queues. Callers queue work under m_lock
 * and then write to the eventfd, so poll() returns and the next pass sees the change. In each pass
 * Loop() rebuilds the poll set, accepts, reads ready peers and then flushes queued output. Handler
 * calls are made with m_lock released, because the mutex is not recursive and handlers call back
 * into the public members.
 */
#include "DvrSimServer.h"

#include "net/Socket.h"

#include <cerrno>
#include <poll.h>
#include <sys/eventfd.h>
#include <sys/socket.h>
#include <unistd.h>

namespace dvrsim {

namespace net = platform::net;

DvrSimServer::DvrSimServer(DvrSimHandler* handler) : m_handler(handler) {}

DvrSimServer::~DvrSimServer() {
    Stop();
}

bool DvrSimServer::Start(uint16_t port) {
    if (m_running)
        return false;
    m_listener = net::CreateListener(0x7F000001, port);
    if (m_listener < 0)
        return false;
    net::SetNonBlocking(m_listener, true);
    m_port = net::LocalPort(m_listener);
    m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    m_running = true;
    m_thread = std::thread(&DvrSimServer::Loop, this);
    return true;
}

// The exchange lets one caller through, so a second Stop(), or the destructor after an explicit
// one, returns before the join.
void DvrSimServer::Stop() {
    if (!m_running.exchange(false))
        return;
    // Ends a poll() in progress at once instead of after its timeout of up to 50 ms.
    Wake();
    // Joined before m_lock is taken: the loop needs that lock to finish its pass, so joining while
    // holding it would deadlock.
    m_thread.join();
    std::lock_guard<std::mutex> guard(m_lock);
    for (auto& [id, peer] : m_peers)
        if (!peer->closed)
            net::CloseSocket(peer->fd);
    m_peers.clear();
    net::CloseSocket(m_listener);
    ::close(m_wakeFd);
    m_listener = m_wakeFd = -1;
    m_changed.notify_all();
}

void DvrSimServer::Wake() {
    const uint64_t one = 1;
    if (m_wakeFd >= 0) [[maybe_unused]]
        ssize_t n = ::write(m_wakeFd, &one, sizeof one);
}

void DvrSimServer::SendBytes(int id, Bytes bytes, std::vector<size_t> cuts, int pauseMs) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_peers.find(id);
        if (it == m_peers.end() || it->second->closed)
            return;
        Peer& peer = *it->second;
        if (cuts.empty()) {
            peer.out.push_back({std::move(bytes), 0});
        } else {
            // Cuts of {3, 5} turn 12 bytes into segments of 3, 5 and 4: the last cut repeats and
            // the final segment takes what is left.
            size_t at = 0, cut = 0;
            while (at < bytes.size()) {
                // The minimum of 1 keeps a cut of 0 from queueing empty segments forever.
                const size_t size = std::max<size_t>(1, cuts[std::min(cut, cuts.size() - 1)]);
                const size_t n = std::min(size, bytes.size() - at);
                peer.out.push_back(
                    {Bytes(bytes.begin() + long(at), bytes.begin() + long(at + n)), pauseMs});
                at += n;
                ++cut;
            }
        }
    }
    Wake();
}

void DvrSimServer::ClosePeer(int id, bool afterOutput) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_peers.find(id);
        if (it == m_peers.end())
            return;
        // With output still queued only the flag is set, and WritePeer() closes the socket once
        // the queue is empty.
        if (afterOutput && !it->second->out.empty())
            it->second->closeAfterOutput = true;
        else
            ClosePeerLocked(id, *it->second);
    }
    Wake();
}

void DvrSimServer::SetReading(int id, bool reading) {
    {
        std::lock_guard<std::mutex> guard(m_lock);
        auto it = m_peers.find(id);
        if (it != m_peers.end()) {
            it->second->reading = reading;
            // A small receive buffer makes a peer that stops reading fill up soon.
            const int size = reading ? 1 << 20 : 4096;
            ::setsockopt(it->second->fd, SOL_SOCKET, SO_RCVBUF, &size, sizeof size);
        }
    }
    Wake();
}

// The caller holds m_lock. The closed flag keeps the descriptor from being closed twice, while the
// record stays in the map so that its frames and counters can still be read.
void DvrSimServer::ClosePeerLocked(int id, Peer& peer) {
    if (peer.closed)
        return;
    net::CloseSocket(peer.fd);
    peer.closed = true;
    peer.out.clear();
    m_changed.notify_all();
}

// Includes closed peers until their records are dropped, so WaitForPeers() counts connections that
// have already gone too.
std::vector<int> DvrSimServer::Peers() const {
    std::lock_guard<std::mutex> guard(m_lock);
    std::vector<int> ids;
    for (auto& [id, peer] : m_peers)
        ids.push_back(id);
    return ids;
}

void DvrSimServer::ForgetClosedPeers() {
    // The loop thread uses a peer's record unlocked while it serves it, so
    // the records go on that thread, at the start of its next pass.
    m_forgetClosed = true;
    Wake();
}

std::vector<SimFrame> DvrSimServer::Frames(int id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_peers.find(id);
    return it == m_peers.end() ? std::vector<SimFrame>{} : it->second->frames;
}

size_t DvrSimServer::KeepAlivesReceived(int id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_peers.find(id);
    return it == m_peers.end() ? 0 : it->second->keepAlives;
}

size_t DvrSimServer::BadMagicReceived(int id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_peers.find(id);
    return it == m_peers.end() ? 0 : it->second->decoder.BadMagicCount();
}

bool DvrSimServer::PeerClosed(int id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_peers.find(id);
    // An unknown id counts as closed, so the answer for a closed peer stays the same after its
    // record is dropped.
    return it == m_peers.end() || it->second->closed;
}

size_t DvrSimServer::FrameCount(int id) const {
    std::lock_guard<std::mutex> guard(m_lock);
    auto it = m_peers.find(id);
    return it == m_peers.end() ? 0 : it->second->frames.size();
}

// The predicate is tested before the deadline, so even a timeout of 0 checks it once.
bool DvrSimServer::WaitUntil(const std::function<bool()>& pred, int timeoutMs) const {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    std::unique_lock<std::mutex> lock(m_lock);
    for (;;) {
        // The predicate may call the public members, so it runs unlocked.
        lock.unlock();
        const bool done = pred();
        lock.lock();
        if (done)
            return true;
        if (std::chrono::steady_clock::now() >= end)
            return false;
        // The wait is capped at 5 ms because a notification can arrive while the lock is released
        // for pred(), and pred() may depend on state that never signals m_changed.
        m_changed.wait_for(lock, std::chrono::milliseconds(5));
    }
}

bool DvrSimServer::WaitForPeers(size_t count, int timeoutMs) const {
    return WaitUntil([&] { return Peers().size() >= count; }, timeoutMs);
}

bool DvrSimServer::WaitForFrames(int id, size_t count, int timeoutMs) const {
    return WaitUntil([&] { return FrameCount(id) >= count; }, timeoutMs);
}

// Takes every waiting connection until accept4() fails, which on the non-blocking listener is also
// how an empty backlog shows.
void DvrSimServer::AcceptAll() {
    for (;;) {
        const int fd = ::accept4(m_listener, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        if (fd < 0)
            return;
        net::SetNoDelay(fd);
        int id;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            id = m_nextId++;
            auto peer = std::make_unique<Peer>();
            peer->fd = fd;
            m_peers[id] = std::move(peer);
            m_changed.notify_all();
        }
        if (m_handler)
            m_handler->OnConnected(*this, id);
    }
}

// Reads until the socket would block. Runs on the loop thread, the one that erases records while
// the server runs, so the reference stays valid with the lock released.
void DvrSimServer::ReadPeer(int id, Peer& peer) {
    uint8_t buffer[65536];
    for (;;) {
        const ssize_t n = net::RecvSome(peer.fd, buffer, sizeof buffer);
        if (n > 0) {
            std::vector<SimFrame> frames;
            {
                // Decoding needs the lock as well, since BadMagicReceived() reads the decoder from
                // other threads.
                std::lock_guard<std::mutex> guard(m_lock);
                peer.decoder.Feed(buffer, static_cast<size_t>(n), frames);
                for (const SimFrame& frame : frames) {
                    if (frame.length == 0)
                        ++peer.keepAlives;
                    else
                        peer.frames.push_back(frame);
                }
                m_changed.notify_all();
            }
            if (m_handler)
                for (const SimFrame& frame : frames)
                    m_handler->OnFrame(*this, id, frame);
            continue;
        }
        // Any result other than data or would-block ends the connection. OnClosed() is reported
        // from here; ClosePeer() makes no such call itself.
        if (n < 0 && net::WouldBlock(errno))
            return;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            ClosePeerLocked(id, peer);
        }
        if (m_handler)
            m_handler->OnClosed(*this, id);
        return;
    }
}

void DvrSimServer::WritePeer(Peer& peer) {
    // Lock held by the caller.
    while (!peer.out.empty()) {
        // The pause after the previous segment is still running; Loop() polls with a 1 ms timeout
        // until it is over.
        if (std::chrono::steady_clock::now() < peer.notBefore)
            return;
        Segment& segment = peer.out.front();
        const ssize_t n = net::SendSome(peer.fd, segment.bytes.data() + peer.outOffset,
                                        segment.bytes.size() - peer.outOffset);
        if (n < 0)
            return; // would block, or an error that the next read reports
        // After a partial write the segment stays at the front: if 600 of 1000 bytes went out, the
        // next call continues with the remaining 400.
        peer.outOffset += static_cast<size_t>(n);
        if (peer.outOffset < segment.bytes.size())
            return;
        // The pause counts from the moment the segment's last byte was handed to the socket; with
        // a pause of 0 the next segment follows in the same call.
        peer.notBefore =
            std::chrono::steady_clock::now() + std::chrono::milliseconds(segment.pauseAfterMs);
        peer.out.pop_front();
        peer.outOffset = 0;
    }
    // Reached only with an empty queue. ClosePeerLocked() does not use the id, so 0 will do here.
    if (peer.closeAfterOutput)
        ClosePeerLocked(0, peer);
}

void DvrSimServer::Loop() {
    std::vector<pollfd> fds;
    std::vector<int> ids;
    while (m_running) {
        fds.clear();
        ids.clear();
        // Slots 0 and 1 are the wake descriptor and the listener, so the peer ids[i] is always at
        // fds[i + 2]; both lists must grow together.
        fds.push_back({m_wakeFd, POLLIN, 0});
        fds.push_back({m_listener, POLLIN, 0});
        int timeoutMs = 50;
        {
            std::lock_guard<std::mutex> guard(m_lock);
            // Here the loop holds no Peer pointer from an earlier pass, so erasing records cannot
            // leave one dangling.
            if (m_forgetClosed.exchange(false))
                std::erase_if(m_peers, [](const auto& entry) { return entry.second->closed; });
            const auto now = std::chrono::steady_clock::now();
            for (auto& [id, peer] : m_peers) {
                if (peer->closed)
                    continue;
                short events = peer->reading ? POLLIN : 0;
                if (!peer->out.empty()) {
                    // Asking for POLLOUT during a pause would return at once on a writable socket
                    // and spin, so a short timeout is used instead.
                    if (now >= peer->notBefore)
                        events |= POLLOUT;
                    else
                        timeoutMs = 1;
                }
                // A peer with nothing to do is left out, so a hang-up that
                // nobody reads yet does not wake the loop over and over.
                fds.push_back({events ? peer->fd : -1, events, 0});
                ids.push_back(id);
            }
        }
        const int ready = ::poll(fds.data(), fds.size(), timeoutMs);
        if (ready < 0 && errno != EINTR)
            break;
        if (fds[0].revents) {
            // Reading resets the eventfd counter, so any number of wakes before this point cost
            // one pass.
            uint64_t value;
            [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &value, sizeof value);
        }
        if (fds[1].revents)
            AcceptAll();
        for (size_t i = 0; i < ids.size(); ++i) {
            Peer* peer;
            bool reading;
            {
                std::lock_guard<std::mutex> guard(m_lock);
                // The id is still present, since records are erased only at the start of a pass or
                // after the join in Stop(). The peer may have been closed since poll(), hence the
                // check below.
                peer = m_peers.at(ids[i]).get();
                if (peer->closed)
                    continue;
                reading = peer->reading;
            }
            if ((fds[i + 2].revents & (POLLIN | POLLHUP | POLLERR)) && reading)
                ReadPeer(ids[i], *peer);
            // Output is tried in every pass, whatever poll() reported, so replies queued by a
            // handler during ReadPeer() leave without another round.
            std::lock_guard<std::mutex> guard(m_lock);
            if (!peer->closed)
                WritePeer(*peer);
        }
    }
}

} // namespace dvrsim
