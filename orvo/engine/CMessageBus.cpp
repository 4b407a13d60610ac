/*
 * Carries messages between threads through a fixed array of mailboxes, each with its own mutex,
 * condition variable and queue of envelopes. A request is copied into a fresh buffer, queued by
 * Append and taken out by Take; its answer comes back through Append into the sender's mailbox,
 * where SendAndWait picks it out by tag and id. The tags of sleeping senders are listed per
 * mailbox, which tells a walking sender which foreign answers to leave alone. A worker has to be
 * attached before SendAndWait accepts its mailbox, while Post queues without one. No thread holds
 * two mailbox locks at once.
 */
#include "CMessageBus.h"

#include "os/ByteIo.h"
#include "os/Clock.h"

#include <algorithm>
#include <chrono>
#include <cstring>
#include <limits>
#include <new>

namespace {

/** Largest payload whose buffer size (payload + header) still fits a u32. */
constexpr uint32_t kMaxPayload = std::numeric_limits<uint32_t>::max() - BusMsgHeader::kSize;

} // namespace

uint32_t BusEnvelope::MessageId() const {
    if (!message || length < BusMsgHeader::kSize)
        return 0;
    return platform::os::GetU32(message.get());
}

// The declared length is capped by the real buffer: with length 20 and a header that declares 100
// bytes, room is 8 and the span covers 8. The span points into the message, so it is valid only as
// long as the envelope keeps that buffer.
std::span<const uint8_t> BusEnvelope::Payload() const {
    if (!message || length < BusMsgHeader::kSize)
        return {};
    const uint32_t declared = platform::os::GetU32(message.get() + 4);
    const uint32_t room = length - static_cast<uint32_t>(BusMsgHeader::kSize);
    return {message.get() + BusMsgHeader::kSize, std::min(declared, room)};
}

CMessageBus::CMessageBus() {
    Init();
}

CMessageBus::~CMessageBus() = default;

CMessageBus& CMessageBus::Instance() {
    static CMessageBus bus;
    return bus;
}

bool CMessageBus::Init() {
    for (uint32_t i = 0; i < kBusMailboxCount; ++i)
        m_boxes[i].number = i;
    return true;
}

BusMessagePtr CMessageBus::MakeMessage(uint32_t id, const void* payload, uint32_t payloadLength) {
    // A null payload forces the length to 0, so the header never declares bytes that were not
    // copied. The size sum below cannot wrap because Post has already refused lengths above
    // kMaxPayload.
    if (!payload)
        payloadLength = 0;
    BusMessagePtr buffer(new uint8_t[BusMsgHeader::kSize + payloadLength]);
    BusMsgHeader header;
    header.id = id;
    header.payloadLength = payloadLength;
    header.EncodeTo(buffer.get());
    if (payloadLength != 0)
        std::memcpy(buffer.get() + BusMsgHeader::kSize, payload, payloadLength);
    return buffer;
}

bool CMessageBus::Post(uint32_t from, uint32_t to, uint32_t tag, uint32_t spare, uint32_t id,
                       const void* payload, uint32_t payloadLength) {
    if (!ValidBox(to) || payloadLength > kMaxPayload)
        return false;
    // Repeated here although MakeMessage does the same, because envelope.length is computed from
    // this variable and must equal the size of the buffer MakeMessage allocates.
    if (!payload)
        payloadLength = 0;
    BusEnvelope envelope;
    envelope.from = from;
    envelope.to = to;
    envelope.tag = tag;
    envelope.spare = spare;
    envelope.message = MakeMessage(id, payload, payloadLength);
    envelope.length = payloadLength + static_cast<uint32_t>(BusMsgHeader::kSize);
    return Append(std::move(envelope));
}

bool CMessageBus::Post(uint32_t from, uint32_t to, uint32_t tag, uint32_t spare, uint32_t id,
                       std::span<const uint8_t> payload) {
    // Tested on the full size_t before the cast: a size of 0x100000005 would otherwise be cut to 5
    // and pass as a short message.
    if (payload.size() > kMaxPayload)
        return false;
    return Post(from, to, tag, spare, id, payload.data(), static_cast<uint32_t>(payload.size()));
}

bool CMessageBus::Append(BusEnvelope envelope) {
    if (!ValidBox(envelope.to))
        return false;
    Mailbox& box = m_boxes[envelope.to];
    {
        std::lock_guard<std::mutex> lock(box.lock);
        box.list.push_back(std::move(envelope));
    }
    // Wakes all waiters, not one: several senders may sleep on the same mailbox with different
    // tags, and a single wake-up could reach one whose answer this is not.
    box.changed.notify_all();
    return true;
}

// The caller sets envelope->to to choose the mailbox. On success the whole envelope is
// overwritten, and a message it still held is freed by the move.
bool CMessageBus::Take(BusEnvelope* envelope) {
    if (!envelope || !ValidBox(envelope->to))
        return false;
    Mailbox& box = m_boxes[envelope->to];
    std::lock_guard<std::mutex> lock(box.lock);
    if (box.list.empty())
        return false;
    *envelope = std::move(box.list.front());
    box.list.pop_front();
    return true;
}

// Only the buffer goes; length keeps its old value. MessageId and Payload test the pointer first,
// so afterwards they give 0 and an empty span.
void CMessageBus::FreeMessage(BusEnvelope* envelope) {
    if (!envelope)
        return;
    envelope->message.reset();
}

// Waiting tags and served flags stay as they are. A sender whose request is dropped here is not
// told and waits on until its time-out or until the worker detaches.
void CMessageBus::Clear() {
    for (Mailbox& box : m_boxes) {
        std::lock_guard<std::mutex> lock(box.lock);
        box.list.clear();
    }
}

size_t CMessageBus::PendingCount(uint32_t mailbox) const {
    if (!ValidBox(mailbox))
        return 0;
    const Mailbox& box = m_boxes[mailbox];
    std::lock_guard<std::mutex> lock(box.lock);
    return box.list.size();
}

bool CMessageBus::WaitForMail(uint32_t mailbox, uint32_t ms) {
    if (!ValidBox(mailbox))
        return false;
    Mailbox& box = m_boxes[mailbox];
    std::unique_lock<std::mutex> lock(box.lock);
    // The predicate is also true for a mailbox without a worker, so such a call returns at once.
    // That is why the result below tests the list and not the outcome of the wait.
    box.changed.wait_for(lock, std::chrono::milliseconds(ms),
                         [&] { return !box.list.empty() || !box.served.load(); });
    return !box.list.empty();
}

bool CMessageBus::AttachWorker(uint32_t mailbox) {
    // Mailbox 0 receives the answers; its readers are the waiting senders.
    if (!ValidBox(mailbox) || mailbox == BUS_BOX_GUI)
        return false;
    bool expected = false;
    // The exchange tests and sets in one step, so of two workers attaching at the same time
    // exactly one gets true.
    return m_boxes[mailbox].served.compare_exchange_strong(expected, true);
}

void CMessageBus::DetachWorker(uint32_t mailbox) {
    if (!ValidBox(mailbox))
        return;
    // Cleared before the wake-ups, so that woken threads see it. All mailboxes are notified
    // because a sender sleeps on its own mailbox, not on the one whose worker stops.
    m_boxes[mailbox].served.store(false);
    // Waiters test the served flag under their mailbox's lock before they
    // sleep; taking each lock before the notification means none misses it.
    for (Mailbox& box : m_boxes) {
        { std::lock_guard<std::mutex> lock(box.lock); }
        box.changed.notify_all();
    }
}

bool CMessageBus::IsServed(uint32_t mailbox) const {
    return ValidBox(mailbox) && m_boxes[mailbox].served.load();
}

void CMessageBus::SetWaitHook(WaitHook hook, void* context) {
    std::lock_guard<std::mutex> lock(m_hookLock);
    m_hook = hook;
    m_hookContext = context;
    m_hookThread = std::this_thread::get_id();
}

// Hook and context are copied as a pair under the lock and called after its release, so the hook
// itself may call SetWaitHook without blocking on m_hookLock.
void CMessageBus::CallWaitHook() {
    WaitHook hook;
    void* context;
    {
        std::lock_guard<std::mutex> lock(m_hookLock);
        if (!m_hook || m_hookThread != std::this_thread::get_id())
            return;
        hook = m_hook;
        context = m_hookContext;
    }
    hook(context);
}

// fetch_add returns the value before the addition. After tag 0xFFFFFFFF the counter is 0; that
// value is fetched, skipped, and the caller gets 1.
uint32_t CMessageBus::NewTag() {
    uint32_t tag = m_nextTag.fetch_add(1);
    while (tag == 0) // 0 is the tag of posted messages; skip it on wrap-around
        tag = m_nextTag.fetch_add(1);
    return tag;
}

// Finds nothing when the worker has already taken the request; its late answer is then erased by a
// later walk, since the tag is no longer listed. The mailbox number must be valid, as it is not
// tested here.
void CMessageBus::Withdraw(uint32_t to, uint32_t from, uint32_t tag, uint32_t id) {
    Mailbox& box = m_boxes[to];
    std::lock_guard<std::mutex> lock(box.lock);
    for (auto it = box.list.begin(); it != box.list.end(); ++it) {
        if (it->tag == tag && it->from == from && it->MessageId() == id) {
            box.list.erase(it);
            return;
        }
    }
}

BusWaitResult CMessageBus::SendAndWait(uint32_t from, uint32_t to, uint32_t spare, uint32_t id,
                                       const void* payload, uint32_t payloadLength,
                                       BusEnvelope* out) {
    *out = BusEnvelope{};
    out->from = from;
    out->to = to;
    out->spare = spare;
    // The walk below frees what nobody waits for, so the waiting mailbox must
    // not be one that a worker takes requests from.
    if (!ValidBox(from) || !ValidBox(to) || IsServed(from))
        return BUS_WAIT_BAD_MAILBOX;
    if (payloadLength > kMaxPayload)
        return BUS_WAIT_TOO_LARGE;
    if (!IsServed(to))
        return BUS_WAIT_NOT_RUNNING;

    const uint32_t tag = NewTag();
    out->tag = tag;
    Mailbox& box = m_boxes[from];
    {
        std::lock_guard<std::mutex> lock(box.lock);
        // Listed before the request is posted: otherwise a fast answer could be erased by another
        // sender walking this mailbox, which would see a tag nobody waits for.
        box.waitingTags.push_back(tag);
    }
    // The wait counts from before the post: once the worker has the request,
    // the deadline is already set.
    const int64_t deadline = platform::os::MonoMillis() + m_waitTimeoutMs.load();
    Post(from, to, tag, spare, id, payload, payloadLength);

    int64_t nextHook = platform::os::MonoMillis() + kBusWaitStepMs;
    BusWaitResult result = BUS_WAIT_TIMEOUT;
    // An answer that arrived between the post and this lock is not missed, because the first walk
    // looks at the list before any sleep.
    std::unique_lock<std::mutex> lock(box.lock);
    for (;;) {
        bool found = false;
        for (auto it = box.list.begin(); it != box.list.end();) {
            if (it->tag == tag && it->MessageId() == id) {
                out->spare = it->spare;
                out->tag = it->tag;
                out->message = std::move(it->message);
                out->length = it->length;
                box.list.erase(it);
                found = true;
                break;
            }
            const bool awaited =
                it->tag != tag && std::find(box.waitingTags.begin(), box.waitingTags.end(),
                                            it->tag) != box.waitingTags.end();
            if (awaited)
                ++it; // another waiter's answer: leave it where it is
            else
                it = box.list.erase(it); // nobody waits for it: free it
        }
        // Checked before the served flag and the deadline, so an answer already delivered counts
        // even if the worker has stopped or the time is up.
        if (found) {
            result = BUS_WAIT_OK;
            break;
        }
        if (!m_boxes[to].served.load()) {
            result = BUS_WAIT_NOT_RUNNING;
            break;
        }
        const int64_t now = platform::os::MonoMillis();
        if (now >= deadline) {
            result = BUS_WAIT_TIMEOUT;
            break;
        }
        if (now >= nextHook) {
            lock.unlock();
            CallWaitHook();
            lock.lock();
            // Counted from the end of the hook, so a slow hook does not cause a run of calls to
            // catch up. The list may have changed while unlocked, hence the new walk.
            nextHook = platform::os::MonoMillis() + kBusWaitStepMs;
            continue;
        }
        // Both differences are above 0 here. With 40 ms to the hook and 15 ms to the deadline, the
        // sleep is 15 ms; an append or a detach ends it sooner.
        const int64_t step = std::min(nextHook - now, deadline - now);
        box.changed.wait_for(lock, std::chrono::milliseconds(step));
    }
    // The find always succeeds: this call added the tag and nothing else removes it. The lock is
    // released before Withdraw takes the target mailbox's lock.
    box.waitingTags.erase(std::find(box.waitingTags.begin(), box.waitingTags.end(), tag));
    lock.unlock();
    if (result != BUS_WAIT_OK)
        Withdraw(to, from, tag, id);
    return result;
}

BusWaitResult CMessageBus::SendAndWait(uint32_t from, uint32_t to, uint32_t spare, uint32_t id,
                                       std::span<const uint8_t> payload, BusEnvelope* out) {
    if (payload.size() > kMaxPayload) {
        *out = BusEnvelope{};
        out->from = from;
        out->to = to;
        out->spare = spare;
        return BUS_WAIT_TOO_LARGE;
    }
    return SendAndWait(from, to, spare, id, payload.data(), static_cast<uint32_t>(payload.size()),
                       out);
}
