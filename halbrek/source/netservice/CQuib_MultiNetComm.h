#pragma once
/**
 * The transport of the DVR library: one poll thread (the select thread) serves
 * every registered socket, any number of them. It cuts the incoming bytes into
 * "AAAA" frames and hands each message to the connection's receiver, writes the
 * queued frames from each connection's send ring, sends a keep-alive after
 * 7500 ms without sending and reports a link dead after 30000 ms without
 * receiving (both on the replaceable monotonic clock).
 *
 * Threads: Start and Stop from the owner's thread. AddConnection,
 * RemoveConnection, SetReceiver, EnableReceive and Send from any thread,
 * receivers included. Receivers run on the select thread with no lock held.
 * A connection is removed only by the select thread at the start of a pass
 * after RemoveConnection queued it, so it never disappears under a receiver.
 *
 * The sockets stay in one poll set between passes (CQuibPollSet): a change of
 * interest (reading switched, a ring filled or emptied) is queued by the
 * calling thread and applied by the select thread, and the keep-alive and
 * silence checks walk the connections only when the earliest of their
 * deadlines has come. An idle pass costs the same whatever the number of
 * connections.
 */
#include "CQuibPollSet.h"
#include "QuibConnection.h"

#include "os/OsHelpers.h"

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

class CQuib_MultiNetComm {
public:
    static constexpr size_t kDefaultRingSize = 524288;
    static constexpr int kPollWaitMs = 10;
    static constexpr int kIdleSleepMs = 3;
    static constexpr int64_t kKeepAliveAfterMs = 7500;
    static constexpr int64_t kDeadAfterMs = 30000;
    static constexpr int64_t kSilenceResetMs = 60000;
    /** Bytes that keep coming with no well-formed frame for this long mean the
     *  stream is out of step: the link is reported dead like a silent one. */
    static constexpr int64_t kOutOfStepMs = 10000;
    /** Longest time Send with the wait flag waits for room in a ring. */
    static constexpr int64_t kSendWaitMs = 10000;
    static constexpr int kMinSocketBuffer = 32000;

    CQuib_MultiNetComm();
    virtual ~CQuib_MultiNetComm();
    CQuib_MultiNetComm(const CQuib_MultiNetComm&) = delete;
    CQuib_MultiNetComm& operator=(const CQuib_MultiNetComm&) = delete;

    /** Starts the select thread with rings of ringSize bytes; true when it runs. */
    bool Start(size_t ringSize);
    /** Joins the select thread, then closes every socket and destroys every
     *  connection. Wakes any Send that waits for room. */
    void Stop();

    /** Registers a connected socket (the transport owns it from now on) with
     *  reading disabled and no receiver. 0, or -1 when out of memory. */
    int AddConnection(uint32_t key, Quib_socket_t socket);
    /** Queues the first connection with the key for removal. 0 always. Data
     *  queued before are written if the socket takes them at once. */
    int RemoveConnection(uint32_t key);
    /** 0, or -1 for an unknown key. */
    int SetReceiver(uint32_t key, QuibReceiver receiver, void* user);
    int EnableReceive(uint32_t key, bool enable);
    /** Called by a receiver whose peer broke the protocol beyond repair (a
     *  session holding more than its bound): once the receiver returns, the
     *  link is reported dead as for a bad frame length, so the owner logs in
     *  again. 0, or -1 for an unknown key. */
    int ReportBroken(uint32_t key);
    /**
     * Queues one frame ("AAAA", length, data; raw: the data alone). A frame
     * larger than the ring grows the ring, so it goes out whole. With wait, waits
     * up to kSendWaitMs for room (woken as the ring drains). 0 queued, -1 not
     * queued (unknown, dead or removed key, no room, stopped).
     */
    int Send(uint32_t key, const void* data, int32_t length, bool wait = true, bool raw = false);

    /** Connections in the list (including those queued for removal). */
    size_t ConnectionCount() const;
    /** The monotonic times of the last bytes received and sent on the live
     *  connection with the key; false for an unknown key. For diagnostics. */
    bool ConnectionTimes(uint32_t key, int64_t* lastReceiveMs, int64_t* lastSendMs) const;

private:
    static void SelectThreadEntry(void* self);
    void SelectThread();
    void PurgeRemoved();
    /** Live, not queued connection with the key; list or send lock held. */
    QuibConnection* Find(uint32_t key) const;
    /** Serves one ready connection; list lock held. True on traffic. */
    bool ServeConnection(std::unique_lock<std::mutex>& listLock, QuibConnection* conn,
                         uint32_t events);
    /** Asks the select thread to bring the connection's poll interest up to
     *  date; send lock held. */
    void QueueInterest(QuibConnection* conn);
    /** Applies the queued interest changes; select thread, list lock held. */
    void ApplyQueuedInterest(std::unique_lock<std::mutex>& listLock);
    /** Brings the poll set in line with the connection (reading enabled, ring
     *  holding data, dead or queued); select thread, list lock held. */
    void SyncInterest(std::unique_lock<std::mutex>& listLock, QuibConnection* conn);
    /** Keep-alives and silence checks over every connection, when the earliest
     *  deadline has come; select thread, list lock held. */
    void SweepIfDue(std::unique_lock<std::mutex>& listLock);
    /** The earliest time the sweep has something to do for the connection. */
    static int64_t NextDue(const QuibConnection& conn, int64_t now);
    /** Brings the next sweep forward to dueMs at the latest; list lock held. */
    void SweepBy(int64_t dueMs) { m_nextSweepMs = std::min(m_nextSweepMs, dueMs); }
    /** Reads what is available; list lock held (released around receivers). */
    int ReadAvailable(std::unique_lock<std::mutex>& listLock, QuibConnection* conn);
    int WriteAvailable(QuibConnection* conn);
    void CheckSilence(std::unique_lock<std::mutex>& listLock, QuibConnection* conn, int64_t now);
    void ReportDead(std::unique_lock<std::mutex>& listLock, QuibConnection* conn);
    void Deliver(std::unique_lock<std::mutex>& listLock, QuibConnection* conn, const uint8_t* data,
                 int32_t length);
    void Wake();
    void NotifyRoom();

    std::vector<std::unique_ptr<QuibConnection>> m_connections;
    size_t m_queuedCount = 0;
    mutable std::mutex m_listLock;
    mutable std::mutex m_sendLock;
    std::condition_variable m_roomCond;
    std::atomic<int> m_sendWaiters{0};
    RunningFlag m_running{0};
    ThreadHandle* m_thread = nullptr;
    size_t m_ringSize = kDefaultRingSize;
    int m_wakeFd = -1;
    CQuibPollSet m_pollSet;
    std::vector<QuibConnection*> m_interestQueue; // send lock
    std::vector<QuibConnection*> m_interestWork;  // select thread
    int64_t m_nextSweepMs = 0;                    // list lock
    std::vector<uint8_t> m_readStage;
};
