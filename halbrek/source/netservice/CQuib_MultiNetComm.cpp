#include "CQuib_MultiNetComm.h"

#include "SdkLog.h"
#include "net/Socket.h"
#include "os/ByteIo.h"
#include "os/Clock.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <new>
#include <span>
#include <sys/eventfd.h>
#include <unistd.h>

namespace {

using platform::os::MonoMillis;

/** Bytes received at once into the staging buffer. */
constexpr size_t kStageSize = 256 * 1024;
/** A pass reads a connection until it is empty, up to this bound. A socket
 *  left holding bytes fills up and closes its window, and then the kernel's
 *  TCP work for the peer's sending moves onto this thread (the window updates
 *  it sends drive the peer): a fast sender must be read while it keeps
 *  coming. The bound (about 5 ms of loopback traffic; a network link empties
 *  long before) keeps a device that sends without end from starving the rest. */
constexpr size_t kMaxReadPerPass = 16 * 1024 * 1024;
/** Message buffers up to this size stay with their connection for the next message. */
constexpr size_t kKeptMessageCapacity = 64 * 1024;

void LogSocketError(int line) {
    WriteSdkLog("%s %d Errno = %d\n", "Quib_MultiNetComm", line, errno);
}

} // namespace

CQuib_MultiNetComm::CQuib_MultiNetComm() : m_readStage(kStageSize) {}

CQuib_MultiNetComm::~CQuib_MultiNetComm() {
    Stop();
}

bool CQuib_MultiNetComm::Start(size_t ringSize) {
    if (m_thread)
        return false;
    m_ringSize = ringSize ? ringSize : kDefaultRingSize;
    if (m_wakeFd < 0)
        m_wakeFd = ::eventfd(0, EFD_NONBLOCK | EFD_CLOEXEC);
    if (m_wakeFd < 0 || !m_pollSet.Open() || !m_pollSet.Add(m_wakeFd, CQuibPollSet::kIn, nullptr))
        return false;
    m_thread = StartThread(&CQuib_MultiNetComm::SelectThreadEntry, this, &m_running);
    return m_thread != nullptr;
}

void CQuib_MultiNetComm::Stop() {
    m_running.store(0);
    Wake();
    NotifyRoom();
    StopThread(&m_thread, &m_running);
    std::lock_guard<std::mutex> list(m_listLock);
    std::lock_guard<std::mutex> send(m_sendLock);
    for (auto& conn : m_connections)
        QuibClose(conn->socket);
    m_connections.clear();
    m_queuedCount = 0;
    m_interestQueue.clear();
    m_pollSet.Close();
    if (m_wakeFd >= 0) {
        ::close(m_wakeFd);
        m_wakeFd = -1;
    }
}

int CQuib_MultiNetComm::AddConnection(uint32_t key, Quib_socket_t socket) {
    if (socket < 0)
        return -1;
    std::unique_ptr<QuibConnection> conn(new (std::nothrow) QuibConnection);
    if (!conn)
        return -1;
    conn->socket = socket;
    conn->key = key;
    conn->ring.reset(new (std::nothrow) CBufferPool(m_ringSize));
    if (!conn->ring || conn->ring->Capacity() == 0)
        return -1;
    platform::net::SetNonBlocking(socket, true);
    platform::net::EnsureBufferSizes(socket, kMinSocketBuffer);
    conn->lastReceiveMs = conn->lastSendMs = MonoMillis();
    {
        std::lock_guard<std::mutex> list(m_listLock);
        std::lock_guard<std::mutex> send(m_sendLock);
        QueueInterest(conn.get());
        SweepBy(conn->lastSendMs + kKeepAliveAfterMs + 1);
        m_connections.push_back(std::move(conn));
    }
    Wake();
    return 0;
}

int CQuib_MultiNetComm::RemoveConnection(uint32_t key) {
    std::lock_guard<std::mutex> list(m_listLock);
    std::lock_guard<std::mutex> send(m_sendLock);
    for (auto& conn : m_connections) {
        if (conn->key == key && !conn->queuedForRemoval) {
            conn->queuedForRemoval = true;
            ++m_queuedCount;
            break;
        }
    }
    return 0;
}

QuibConnection* CQuib_MultiNetComm::Find(uint32_t key) const {
    // Dead and queued connections are skipped: during a relogin the old
    // connection may still wait for removal while the new one is in use.
    for (const auto& conn : m_connections)
        if (conn->key == key && !conn->dead && !conn->queuedForRemoval)
            return conn.get();
    return nullptr;
}

int CQuib_MultiNetComm::SetReceiver(uint32_t key, QuibReceiver receiver, void* user) {
    std::lock_guard<std::mutex> list(m_listLock);
    QuibConnection* conn = Find(key);
    if (!conn)
        return -1;
    conn->receiver = receiver;
    conn->user = user;
    return 0;
}

int CQuib_MultiNetComm::EnableReceive(uint32_t key, bool enable) {
    {
        std::lock_guard<std::mutex> list(m_listLock);
        QuibConnection* conn = Find(key);
        if (!conn)
            return -1;
        conn->receiveEnabled = enable;
        std::lock_guard<std::mutex> send(m_sendLock);
        QueueInterest(conn);
    }
    Wake();
    return 0;
}

int CQuib_MultiNetComm::ReportBroken(uint32_t key) {
    std::lock_guard<std::mutex> list(m_listLock);
    QuibConnection* conn = Find(key);
    if (!conn)
        return -1;
    conn->broken = true;
    return 0;
}

size_t CQuib_MultiNetComm::ConnectionCount() const {
    std::lock_guard<std::mutex> list(m_listLock);
    return m_connections.size();
}

bool CQuib_MultiNetComm::ConnectionTimes(uint32_t key, int64_t* lastReceiveMs,
                                         int64_t* lastSendMs) const {
    std::lock_guard<std::mutex> list(m_listLock);
    const QuibConnection* conn = Find(key);
    if (!conn)
        return false;
    if (lastReceiveMs)
        *lastReceiveMs = conn->lastReceiveMs;
    if (lastSendMs)
        *lastSendMs = conn->lastSendMs;
    return true;
}

int CQuib_MultiNetComm::Send(uint32_t key, const void* data, int32_t length, bool wait, bool raw) {
    if (length < 0 || (length > 0 && !data))
        return -1;
    const size_t frame = static_cast<size_t>(length) + (raw ? 0 : 8);
    uint8_t header[8];
    std::memcpy(header, "AAAA", 4);
    platform::os::PutU32(header + 4, static_cast<uint32_t>(length));
    const int64_t deadline = MonoMillis() + kSendWaitMs;

    std::unique_lock<std::mutex> lock(m_sendLock);
    for (;;) {
        QuibConnection* conn = Find(key);
        if (!conn)
            return -1;
        // A frame larger than the ring grows the ring: it goes out whole, and a
        // header is never queued without its body.
        if (conn->ring->Capacity() < frame && !conn->ring->Grow(frame))
            return -1;
        const bool queued = raw ? conn->ring->Put(data, static_cast<size_t>(length))
                                : conn->ring->Put2(header, 8, data, static_cast<size_t>(length));
        if (queued) {
            QueueInterest(conn);
            lock.unlock();
            Wake();
            return 0;
        }
        if (!wait || !m_running.load() || MonoMillis() >= deadline)
            return -1;
        // Wait for the select thread to drain some of the ring (it notifies),
        // in short slices so a moved clock and a stop are seen.
        m_sendWaiters.fetch_add(1);
        m_roomCond.wait_for(lock, std::chrono::milliseconds(platform::os::kWaitSliceMs));
        m_sendWaiters.fetch_sub(1);
    }
}

void CQuib_MultiNetComm::Wake() {
    if (m_wakeFd >= 0) {
        const uint64_t one = 1;
        [[maybe_unused]] ssize_t n = ::write(m_wakeFd, &one, sizeof one);
    }
}

void CQuib_MultiNetComm::QueueInterest(QuibConnection* conn) {
    if (!conn->interestQueued) {
        conn->interestQueued = true;
        m_interestQueue.push_back(conn);
    }
}

void CQuib_MultiNetComm::ApplyQueuedInterest(std::unique_lock<std::mutex>& listLock) {
    {
        std::lock_guard<std::mutex> send(m_sendLock);
        m_interestWork.swap(m_interestQueue);
        for (QuibConnection* conn : m_interestWork)
            conn->interestQueued = false;
    }
    // Only this thread destroys connections, so the pointers stay valid while
    // a receiver runs without the list lock.
    for (QuibConnection* conn : m_interestWork)
        SyncInterest(listLock, conn);
    m_interestWork.clear();
}

void CQuib_MultiNetComm::SyncInterest(std::unique_lock<std::mutex>& listLock,
                                      QuibConnection* conn) {
    if (conn->dead || conn->queuedForRemoval) {
        if (conn->inPollSet) {
            m_pollSet.Remove(conn->socket);
            conn->inPollSet = false;
        }
        return;
    }
    const uint32_t want = (conn->receiveEnabled ? CQuibPollSet::kIn : 0u) |
                          (conn->ring->Used() > 0 ? CQuibPollSet::kOut : 0u);
    if (conn->inPollSet) {
        if (want != conn->pollEvents && m_pollSet.Modify(conn->socket, want, conn))
            conn->pollEvents = want;
        return;
    }
    if (m_pollSet.Add(conn->socket, want, conn)) {
        conn->inPollSet = true;
        conn->pollEvents = want;
        return;
    }
    // A socket the kernel will not watch can neither be read nor written.
    LogSocketError(__LINE__);
    ReportDead(listLock, conn);
}

void CQuib_MultiNetComm::NotifyRoom() {
    if (m_sendWaiters.load() > 0) {
        // Taking the lock orders the notification after a waiter's check.
        { std::lock_guard<std::mutex> send(m_sendLock); }
        m_roomCond.notify_all();
    }
}

void CQuib_MultiNetComm::SelectThreadEntry(void* self) {
    static_cast<CQuib_MultiNetComm*>(self)->SelectThread();
}

void CQuib_MultiNetComm::PurgeRemoved() {
    std::lock_guard<std::mutex> list(m_listLock);
    if (m_queuedCount == 0)
        return;
    std::lock_guard<std::mutex> send(m_sendLock);
    std::erase_if(m_interestQueue,
                  [](const QuibConnection* conn) { return conn->queuedForRemoval.load(); });
    size_t kept = 0;
    for (size_t i = 0; i < m_connections.size(); ++i) {
        if (m_connections[i]->queuedForRemoval) {
            QuibConnection& conn = *m_connections[i];
            // What was queued before the removal (a logout request) goes out
            // if the socket takes it now; nothing waits for it.
            if (!conn.dead)
                conn.ring->Drain([&](const uint8_t* p, size_t length) -> long {
                    const ssize_t sent = QuibSend(conn.socket, p, length);
                    return sent < 0 ? -1 : long(sent);
                });
            if (conn.inPollSet)
                m_pollSet.Remove(conn.socket);
            QuibClose(conn.socket);
            m_connections[i].reset();
        } else {
            if (kept != i)
                m_connections[kept] = std::move(m_connections[i]);
            ++kept;
        }
    }
    m_connections.resize(kept);
    m_queuedCount = 0;
}

void CQuib_MultiNetComm::SelectThread() {
    constexpr int kReadyBatch = 64;
    CQuibPollSet::Ready ready[kReadyBatch];
    while (m_running.load()) {
        PurgeRemoved();
        {
            std::unique_lock<std::mutex> list(m_listLock);
            ApplyQueuedInterest(list);
        }
        const int count = m_pollSet.Wait(ready, kReadyBatch, kPollWaitMs);
        bool traffic = false;
        std::unique_lock<std::mutex> list(m_listLock);
        for (int i = 0; i < count && m_running.load(); ++i) {
            auto* conn = static_cast<QuibConnection*>(ready[i].tag);
            if (!conn) {
                uint64_t value;
                [[maybe_unused]] ssize_t n = ::read(m_wakeFd, &value, sizeof value);
                traffic = true;
                continue;
            }
            if (conn->queuedForRemoval || conn->dead)
                continue;
            traffic |= ServeConnection(list, conn, ready[i].events);
            SyncInterest(list, conn);
        }
        // After the reads: bytes that were waiting count before silence does.
        SweepIfDue(list);
        list.unlock();
        if (!traffic)
            SleepMs(kIdleSleepMs);
    }
}

void CQuib_MultiNetComm::SweepIfDue(std::unique_lock<std::mutex>& listLock) {
    int64_t now = MonoMillis();
    if (now < m_nextSweepMs)
        return;
    // Deadlines brought forward while a receiver runs below go into
    // m_nextSweepMs and are kept.
    m_nextSweepMs = INT64_MAX;
    int64_t next = INT64_MAX;
    for (size_t i = 0; i < m_connections.size() && m_running.load(); ++i) {
        QuibConnection* conn = m_connections[i].get();
        if (conn->queuedForRemoval)
            continue;
        // Keep-alive after 7500 ms without sending (at once when the clock
        // reads earlier than the last send). It goes through the ring so that
        // it never cuts into a frame being written.
        const int64_t idle = now - conn->lastSendMs;
        if (!conn->dead && conn->keepAlive && conn->ring->Used() == 0 &&
            (idle > kKeepAliveAfterMs || idle < 0)) {
            static const uint8_t keepAlive[8] = {'A', 'A', 'A', 'A', 0, 0, 0, 0};
            conn->ring->Put(keepAlive, sizeof keepAlive);
            std::lock_guard<std::mutex> send(m_sendLock);
            QueueInterest(conn);
        }
        CheckSilence(listLock, conn, now);
        now = MonoMillis(); // a receiver may have run
        if (!conn->queuedForRemoval)
            next = std::min(next, NextDue(*conn, now));
    }
    SweepBy(next);
}

int64_t CQuib_MultiNetComm::NextDue(const QuibConnection& conn, int64_t now) {
    int64_t due = INT64_MAX;
    // With data in the ring the next write sets the last-send time and brings
    // the sweep forward itself.
    if (!conn.dead && conn.keepAlive && conn.ring->Used() == 0)
        due = conn.lastSendMs + kKeepAliveAfterMs + 1;
    // A silent link is reported on every pass until it is removed or its
    // silence is long enough to be taken for a moved clock.
    const int64_t silent = now - conn.lastReceiveMs;
    due = std::min(due, silent > kDeadAfterMs ? now : conn.lastReceiveMs + kDeadAfterMs + 1);
    if (!conn.dead && conn.outOfStepSinceMs >= 0)
        due = std::min(due, conn.outOfStepSinceMs + kOutOfStepMs + 1);
    return due;
}

bool CQuib_MultiNetComm::ServeConnection(std::unique_lock<std::mutex>& listLock,
                                         QuibConnection* conn, uint32_t events) {
    bool traffic = false;
    bool failed = false;
    if ((events & (CQuibPollSet::kIn | CQuibPollSet::kHangUp | CQuibPollSet::kError)) &&
        conn->receiveEnabled) {
        traffic = true;
        failed = ReadAvailable(listLock, conn) < 0;
    }
    if (!failed && !conn->dead && (events & CQuibPollSet::kOut)) {
        const int n = WriteAvailable(conn);
        traffic |= n > 0;
        failed = n < 0;
    }
    if (!failed && !conn->dead && (events & (CQuibPollSet::kError | CQuibPollSet::kHangUp)) &&
        !conn->receiveEnabled) {
        // Nothing reads this socket, so the error cannot show there.
        failed = true;
    }
    if (failed && !conn->queuedForRemoval)
        ReportDead(listLock, conn);
    return traffic;
}

void CQuib_MultiNetComm::Deliver(std::unique_lock<std::mutex>& listLock, QuibConnection* conn,
                                 const uint8_t* data, int32_t length) {
    const QuibReceiver receiver = conn->receiver;
    void* user = conn->user;
    const uint32_t key = conn->key;
    if (!receiver)
        return;
    listLock.unlock();
    receiver(key, user, data, length);
    listLock.lock();
}

int CQuib_MultiNetComm::ReadAvailable(std::unique_lock<std::mutex>& listLock,
                                      QuibConnection* conn) {
    if (conn->dead)
        return -1;
    size_t total = 0;
    bool broken = false;
    const auto onEvent = [&](CQuibFrameReader::Event event) {
        if (event == CQuibFrameReader::Event::Message) {
            // Delivered from the reader's buffer, which is reused for the next
            // message; only large buffers are given back.
            std::vector<uint8_t>& message = conn->reader.Message();
            conn->outOfStepSinceMs = -1;
            Deliver(listLock, conn, message.data(), static_cast<int32_t>(message.size()));
            if (message.capacity() > kKeptMessageCapacity)
                std::vector<uint8_t>().swap(message);
            if (conn->broken) {
                WriteSdkLog("transport: key %u broke the protocol\n", conn->key);
                broken = true;
                return false;
            }
        } else if (event == CQuibFrameReader::Event::Oversize) {
            WriteSdkLog("transport: key %u sent a frame beyond the length bound\n", conn->key);
            broken = true;
            return false;
        } else if (event == CQuibFrameReader::Event::OutOfStep) {
            WriteSdkLog("transport: key %u sent no frame in %zu bytes\n", conn->key,
                        CQuibFrameReader::kMaxDroppedBytes);
            broken = true;
            return false;
        } else if (event == CQuibFrameReader::Event::BadMagic) {
            // The 8 bytes are dropped; bytes that keep coming with no frame
            // for kOutOfStepMs end the link (CheckSilence).
            if (conn->outOfStepSinceMs < 0) {
                conn->outOfStepSinceMs = MonoMillis();
                SweepBy(conn->outOfStepSinceMs + kOutOfStepMs + 1);
            }
        } else {
            conn->outOfStepSinceMs = -1; // a keep-alive is a well-formed frame
        }
        return true;
    };
    // Whole frames in the staging buffer: delivered where they stand.
    const auto onFrame = [&](const uint8_t* message, size_t length) {
        conn->outOfStepSinceMs = -1;
        if (!message)
            return true; // a keep-alive
        Deliver(listLock, conn, message, static_cast<int32_t>(length));
        if (conn->broken) {
            WriteSdkLog("transport: key %u broke the protocol\n", conn->key);
            broken = true;
            return false;
        }
        return true;
    };
    while (total < kMaxReadPerPass && !broken) {
        // Inside a frame whose length is known, the rest of it (or of its
        // header) is received straight into the reader's buffer, each byte
        // copied once; what follows goes to the staging buffer, which stays in
        // the cache: its whole frames are delivered where they stand, and only
        // the part of a frame cut by the end of the recv is copied to the reader.
        const std::span<uint8_t> direct =
            conn->reader.BetweenFrames() ? std::span<uint8_t>() : conn->reader.Space();
        const ssize_t n = QuibRecv2(conn->socket, direct.data(), direct.size(), m_readStage.data(),
                                    m_readStage.size());
        if (n == 0)
            return -1;
        if (n < 0) {
            if (QuibWouldBlock())
                break;
            LogSocketError(__LINE__);
            return -1;
        }
        conn->lastReceiveMs = MonoMillis();
        size_t got = static_cast<size_t>(n);
        total += got;
        if (!direct.empty()) {
            const size_t into = std::min(got, direct.size());
            got -= into;
            const CQuibFrameReader::Event event = conn->reader.Commit(into);
            if (event != CQuibFrameReader::Event::None && !onEvent(event))
                break;
        }
        const size_t whole = conn->reader.TakeWholeFrames(m_readStage.data(), got, onFrame);
        if (!broken && whole < got)
            conn->reader.Feed(m_readStage.data() + whole, got - whole, onEvent);
        // A recv that did not fill the room it was given emptied the socket.
        if (static_cast<size_t>(n) < direct.size() + m_readStage.size() || conn->queuedForRemoval ||
            !conn->receiveEnabled)
            break;
    }
    return broken ? -1 : static_cast<int>(total);
}

int CQuib_MultiNetComm::WriteAvailable(QuibConnection* conn) {
    if (conn->dead)
        return -1;
    bool failed = false;
    const long n = conn->ring->Drain([&](const uint8_t* p, size_t length) -> long {
        const ssize_t sent = QuibSend(conn->socket, p, length);
        if (sent < 0) {
            if (QuibWouldBlock())
                return 0;
            LogSocketError(__LINE__);
            failed = true;
            return -1;
        }
        return static_cast<long>(sent);
    });
    conn->lastSendMs = MonoMillis();
    if (conn->keepAlive)
        SweepBy(conn->lastSendMs + kKeepAliveAfterMs + 1);
    if (n > 0)
        NotifyRoom();
    if (failed)
        return -1;
    return static_cast<int>(n > 0 ? n : 0);
}

void CQuib_MultiNetComm::CheckSilence(std::unique_lock<std::mutex>& listLock, QuibConnection* conn,
                                      int64_t now) {
    const int64_t elapsed = now - conn->lastReceiveMs;
    const int64_t outOfStep = conn->outOfStepSinceMs < 0 ? 0 : now - conn->outOfStepSinceMs;
    if (outOfStep > kOutOfStepMs && !conn->dead) {
        WriteSdkLog("transport: key %u sent no frame for %lld ms\n", conn->key,
                    static_cast<long long>(outOfStep));
        ReportDead(listLock, conn);
    } else if (elapsed > kSilenceResetMs) {
        conn->lastReceiveMs = now;
    } else if (elapsed > kDeadAfterMs) {
        ReportDead(listLock, conn);
    }
}

void CQuib_MultiNetComm::ReportDead(std::unique_lock<std::mutex>& listLock, QuibConnection* conn) {
    conn->outOfStepSinceMs = -1;
    conn->reader.Reset();
    conn->reader.Message().clear();
    conn->reader.Message().shrink_to_fit();
    conn->dead = true;
    SyncInterest(listLock, conn); // out of the poll set: nothing more is read or written
    Deliver(listLock, conn, nullptr, -1);
}
