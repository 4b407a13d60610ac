#pragma once
/**
 * The 500 reply slots of one session. There is no sequence number on the
 * wire: a requester marks its slot, sends, and waits; the receive thread
 * queues a reply only on a slot that somebody waits on and wakes it.
 *
 * Each slot counts its waiters instead of keeping a sticky flag: when the
 * last waiter leaves (its reply taken or its wait timed out) the slot stops
 * accepting replies and drops what is queued, so a duplicate or late reply
 * never answers the next request on that slot. Two waiters of one slot at the
 * same time may still take each other's reply (the first to wake takes the
 * newest one), as nothing on the wire tells them apart.
 *
 * Locks are per slot and per session (no lock is shared between sessions).
 * Close() wakes every waiter for good (logout or a dead link). Every member
 * is thread-safe. Waits read the replaceable clock.
 */
#include "MsgHead.h"

#include <array>
#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <vector>

namespace pemtrix {

/** One received control message: header and its payload (at most kMaxPayload bytes). */
struct ControlMessage {
    MsgHead head;
    std::vector<uint8_t> payload;
};

enum class TakeResult {
    kTaken,    // a reply was taken
    kTimedOut, // nothing within the wait
    kStolen,   // woken, but another waiter of the slot took the reply
    kClosed,   // the session is closing or its link is dead
};

class CReplySlots {
public:
    static constexpr int kCount = 500;

    /** Marks the slot as waited for (one more waiter); false for a bad slot. */
    bool Mark(int slot);
    /** One waiter less; the last one leaving drops what is queued. */
    void Unmark(int slot);

    /**
     * Used by the receive thread: queues the message when the slot has a
     * waiter (in place of any older one still queued) and wakes the waiters;
     * otherwise drops it. True when queued.
     */
    bool Push(int slot, ControlMessage message);

    /**
     * Waits up to timeoutMs for a reply on a marked slot and takes the newest
     * one (older queued ones are dropped). When woken without a reply (another
     * waiter took it): kStolen, or, with retryWhenStolen, a new wait of
     * timeoutMs. Does not unmark.
     */
    TakeResult WaitTake(int slot, int64_t timeoutMs, bool retryWhenStolen, ControlMessage* out);

    /** Wakes every waiter; later waits return kClosed at once (queued replies are still taken). */
    void Close();
    bool IsClosed() const;

    /** Waiters of a slot (for tests). */
    int Waiters(int slot) const;
    /** Messages queued on a slot (for tests). */
    size_t Queued(int slot) const;

private:
    struct Slot {
        mutable std::mutex mutex;
        std::condition_variable cond;
        std::vector<ControlMessage> queue; // the newest reply; allocates only when used
        int waiters = 0;
        uint64_t pushes = 0; // counts queued replies, to tell a stolen reply from no reply
    };

    bool Valid(int slot) const { return slot >= 0 && slot < kCount; }

    std::array<Slot, kCount> m_slots;
    std::atomic<bool> m_closed{false};
};

} // namespace pemtrix
