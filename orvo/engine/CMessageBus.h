#pragma once
/**
 * The engine's message bus: eight mailboxes of envelopes. The GUI side (and
 * any other thread) puts requests into a worker's mailbox; the worker takes
 * them one at a time, in arrival order, and puts its answers into the
 * sender's mailbox (0 for the GUI side), where the sender picks them up.
 *
 * Ownership: a message buffer belongs to exactly one party at a time and
 * moves with its envelope (std::unique_ptr). The worker that takes a request
 * owns it and frees it; whoever takes an answer owns it. Answers that nobody
 * waits for are freed by the next SendAndWait that walks over them, or by
 * Clear.
 *
 * Matching: every SendAndWait gets a tag of its own from the bus; the worker
 * copies the request's tag and id into its answer, and a waiter takes only
 * the answer with its own tag and id. Answers that belong to another live
 * waiter are never touched, so any number of threads may wait on mailbox 0
 * at once.
 *
 * SendAndWait fails at once when no worker serves the target mailbox, and
 * gives up after kBusWaitTimeoutMs (replaceable clock) or when the worker
 * stops while it waits. Its 40 ms polling step calls the wait hook (the
 * video widget's synchronous repaint), on the thread that installed it only.
 *
 * Every method may be called from any thread; no lock is held while a waiter
 * sleeps, while the hook runs or while a worker handles a message.
 */
#include "BusMessages.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <span>
#include <thread>
#include <vector>

/** A message buffer: BusMsgHeader followed by the payload. */
using BusMessagePtr = std::unique_ptr<uint8_t[]>;

/** The unit that mailboxes hold; moved into and out of a mailbox. */
struct BusEnvelope {
    uint32_t from = 0;  ///< mailbox of the sender, where its answer goes
    uint32_t to = 0;    ///< mailbox that receives the envelope
    uint32_t tag = 0;   ///< matching key for answers
    uint32_t spare = 0; ///< device node id for BUS_MSG_FIND_REC_DATE and the video effects
    BusMessagePtr message;
    uint32_t length = 0; ///< size of the message buffer (payload length + 12)

    /** The header's id; 0 when there is no whole header. */
    uint32_t MessageId() const;
    /** The payload: the header's payload length, but never past the buffer. */
    std::span<const uint8_t> Payload() const;
};

/** How a SendAndWait ended. */
enum BusWaitResult : uint32_t {
    BUS_WAIT_OK = 0,          ///< the answer is in the caller's envelope
    BUS_WAIT_NOT_RUNNING = 1, ///< no worker serves the target (or it stopped)
    BUS_WAIT_TIMEOUT = 2,     ///< no answer within the time-out
    BUS_WAIT_BAD_MAILBOX = 3, ///< a mailbox number of 8 or more
    BUS_WAIT_TOO_LARGE = 4,   ///< payload length + 12 does not fit a u32
};

/** SendAndWait's time-out for a running worker (device requests wait up to
 *  60 s for their reply, and a worker may be busy with an earlier one). */
constexpr int64_t kBusWaitTimeoutMs = 120000;
/** The polling step of a waiting sender; the wait hook runs once per step. */
constexpr int64_t kBusWaitStepMs = 40;

class CMessageBus {
public:
    using WaitHook = void (*)(void* context);

    CMessageBus();
    ~CMessageBus();
    CMessageBus(const CMessageBus&) = delete;
    CMessageBus& operator=(const CMessageBus&) = delete;

    /** The program's one bus, made on first use. Tests make their own. */
    static CMessageBus& Instance();

    /** Numbers the mailboxes 0 to 7 (already done by the constructor). True. */
    bool Init();

    /**
     * Builds the message {id, payload length, 0x40001, copy of the payload}
     * and appends its envelope to mailbox to. A null payload or length 0
     * sends the header alone. False (nothing sent) for a mailbox of 8 or more
     * or a payload too large for a u32 length. Posting to a mailbox without a
     * worker is allowed: a worker started later takes it.
     */
    bool Post(uint32_t from, uint32_t to, uint32_t tag, uint32_t spare, uint32_t id,
              const void* payload, uint32_t payloadLength);
    bool Post(uint32_t from, uint32_t to, uint32_t tag, uint32_t spare, uint32_t id,
              std::span<const uint8_t> payload);

    /**
     * Posts the request with a fresh tag of its own and waits in mailbox from
     * for the answer with that tag and id. On BUS_WAIT_OK *out holds the
     * answer (from and to of the request; the answer's spare, tag, message and
     * length); the caller owns the message. On failure *out carries the
     * request's from, to, tag and spare and no message, and a request still
     * in the target mailbox is withdrawn; a late answer is freed when found.
     */
    BusWaitResult SendAndWait(uint32_t from, uint32_t to, uint32_t spare, uint32_t id,
                              const void* payload, uint32_t payloadLength, BusEnvelope* out);
    BusWaitResult SendAndWait(uint32_t from, uint32_t to, uint32_t spare, uint32_t id,
                              std::span<const uint8_t> payload, BusEnvelope* out);

    /** Moves the first envelope of mailbox envelope->to into *envelope; false
     *  (envelope unchanged) when that mailbox is empty or out of range. */
    bool Take(BusEnvelope* envelope);

    /** Appends the envelope to mailbox envelope.to (the workers' answers).
     *  False (the message freed) for a mailbox of 8 or more. */
    bool Append(BusEnvelope envelope);

    /** Frees the envelope's message; the envelope itself stays the caller's. */
    static void FreeMessage(BusEnvelope* envelope);

    /** Frees every listed message of every mailbox; all stay usable. */
    void Clear();

    /** Envelopes in a mailbox now (0 for a mailbox out of range). */
    size_t PendingCount(uint32_t mailbox) const;

    /**
     * Waits up to ms of real time until mailbox holds an envelope or is no
     * longer served (the workers' idle wait; a new envelope or DetachWorker
     * ends it at once). True when it holds one.
     */
    bool WaitForMail(uint32_t mailbox, uint32_t ms);

    /**
     * Worker registration: a worker attaches to its mailbox before its thread
     * runs and detaches when it stops. Only one worker per mailbox (false
     * when taken, out of range, or mailbox 0, the answers' mailbox). Detaching wakes the mailbox's
     * waiters.
     */
    bool AttachWorker(uint32_t mailbox);
    void DetachWorker(uint32_t mailbox);
    /** True while a worker serves the mailbox. */
    bool IsServed(uint32_t mailbox) const;

    /**
     * Installs the hook that a waiting SendAndWait calls once per 40 ms step,
     * only on the thread calling SetWaitHook (the GUI thread: the hook
     * repaints the video widget). A null hook removes it. The hook must not
     * use the bus.
     */
    void SetWaitHook(WaitHook hook, void* context);

    /** The time-out of SendAndWait (kBusWaitTimeoutMs unless changed). */
    void SetWaitTimeout(int64_t ms) { m_waitTimeoutMs.store(ms); }

private:
    struct Mailbox {
        uint32_t number = 0;
        mutable std::mutex lock;
        std::condition_variable changed; ///< an append, or a worker detached
        std::deque<BusEnvelope> list;
        std::vector<uint32_t> waitingTags; ///< tags of the senders waiting here
        std::atomic<bool> served{false};
    };

    static bool ValidBox(uint32_t mailbox) { return mailbox < kBusMailboxCount; }
    static BusMessagePtr MakeMessage(uint32_t id, const void* payload, uint32_t payloadLength);
    uint32_t NewTag();
    void CallWaitHook();
    /** Removes a request not yet taken from mailbox to (after a failed wait). */
    void Withdraw(uint32_t to, uint32_t from, uint32_t tag, uint32_t id);

    Mailbox m_boxes[kBusMailboxCount];
    std::atomic<uint32_t> m_nextTag{1};
    std::atomic<int64_t> m_waitTimeoutMs{kBusWaitTimeoutMs};

    std::mutex m_hookLock;
    WaitHook m_hook = nullptr;
    void* m_hookContext = nullptr;
    std::thread::id m_hookThread;
};
