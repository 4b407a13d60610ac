#pragma once
/**
 * The loop shared by the bus workers (live, playback, search, download, PTZ):
 * a thread that takes the messages of its own mailbox one at a time, in
 * arrival order, hands each to the handler registered for its id and frees
 * it; ids without a handler are freed without an answer. When the mailbox is
 * empty the worker runs its idle step and waits for mail: a new message (or
 * Stop) wakes it at once, so a worker without an idle step sleeps until then
 * (IdleWaitMs at most) instead of waking every millisecond; one with an idle
 * step runs it every 1 ms.
 *
 * Start attaches the worker to its mailbox (so SendAndWait sees it running)
 * and starts the thread with StartThread; Stop clears the running flag,
 * detaches (waiters fail at once) and joins with StopThread. The message in
 * hand is finished first; messages still listed stay for a later Start or
 * for CMessageBus::Clear.
 *
 * Threads: Start, Stop and IsRunning from any thread except the worker's own;
 * handlers and OnIdle run on the worker thread. A derived class registers its
 * handlers in its constructor and calls Stop in its destructor, so no handler
 * runs on a half-destroyed object.
 */
#include "BusMessages.h"
#include "CMessageBus.h"
#include "os/OsHelpers.h"

#include <array>
#include <cstdint>
#include <functional>
#include <mutex>
#include <span>

class CBusWorker {
public:
    /** A handler reads the request; the worker frees it afterwards. */
    using Handler = std::function<void(const BusEnvelope& request)>;

    CBusWorker(CMessageBus& bus, uint32_t mailbox);
    virtual ~CBusWorker();
    CBusWorker(const CBusWorker&) = delete;
    CBusWorker& operator=(const CBusWorker&) = delete;

    /** True at once when running. Else attaches to the mailbox and starts the
     *  thread; false when another worker serves the mailbox or the thread
     *  cannot start. */
    bool Start();
    /** Ends the thread after the message in hand; nothing when not running. */
    void Stop();
    bool IsRunning() const { return m_running.load() != 0; }

    uint32_t Mailbox() const { return m_mailbox; }
    CMessageBus& Bus() { return m_bus; }

protected:
    /** Registers the handler of one id (2 to 33); call before Start. */
    void On(uint32_t id, Handler handler);

    /** Appends the answer {id, payload} of a request to its sender's mailbox
     *  with the request's tag. */
    bool Answer(const BusEnvelope& request, std::span<const uint8_t> payload = {});
    /** The same for an answer sent later than its request's handler (the
     *  download start): the sender's mailbox, tag and id kept from it. */
    bool Answer(uint32_t to, uint32_t tag, uint32_t id, std::span<const uint8_t> payload = {});

    /** Runs on the worker thread when the mailbox was empty, before the wait. */
    virtual void OnIdle() {}
    /** The longest idle wait between two idle steps. */
    virtual uint32_t IdleWaitMs() const { return kMailWaitMs; }
    static constexpr uint32_t kIdleStepMs = 1;
    static constexpr uint32_t kMailWaitMs = 100;

private:
    static void ThreadProc(void* self);
    void Run();

    CMessageBus& m_bus;
    const uint32_t m_mailbox;
    std::array<Handler, kBusMsgIdLast + 1> m_handlers;
    std::mutex m_controlLock; ///< serialises Start and Stop
    RunningFlag m_running{0};
    ThreadHandle* m_thread = nullptr;
};
