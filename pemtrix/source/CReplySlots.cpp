#include "CReplySlots.h"

#include "os/Clock.h"

namespace pemtrix {

bool CReplySlots::Mark(int slot) {
    if (!Valid(slot))
        return false;
    Slot& s = m_slots[slot];
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.waiters == 0)
        s.queue.clear();
    ++s.waiters;
    return true;
}

void CReplySlots::Unmark(int slot) {
    if (!Valid(slot))
        return;
    Slot& s = m_slots[slot];
    std::lock_guard<std::mutex> lock(s.mutex);
    if (s.waiters > 0 && --s.waiters == 0)
        s.queue.clear();
}

bool CReplySlots::Push(int slot, ControlMessage message) {
    if (!Valid(slot))
        return false;
    Slot& s = m_slots[slot];
    {
        std::lock_guard<std::mutex> lock(s.mutex);
        if (s.waiters == 0)
            return false;
        // A wait takes the newest reply and drops the older ones, so only the
        // newest is kept: a camera flooding a waited-on slot costs one reply.
        s.queue.clear();
        s.queue.push_back(std::move(message));
        ++s.pushes;
    }
    s.cond.notify_all();
    return true;
}

TakeResult CReplySlots::WaitTake(int slot, int64_t timeoutMs, bool retryWhenStolen,
                                 ControlMessage* out) {
    if (!Valid(slot))
        return TakeResult::kClosed;
    Slot& s = m_slots[slot];
    std::unique_lock<std::mutex> lock(s.mutex);
    int64_t deadline = platform::os::MonoMillis() + timeoutMs;
    for (;;) {
        const uint64_t pushesBefore = s.pushes;
        platform::os::WaitUntil(s.cond, lock, deadline, [&] {
            return !s.queue.empty() || s.pushes != pushesBefore || m_closed.load();
        });
        if (!s.queue.empty()) {
            *out = std::move(s.queue.back());
            s.queue.clear();
            return TakeResult::kTaken;
        }
        if (m_closed.load())
            return TakeResult::kClosed;
        if (s.pushes == pushesBefore)
            return TakeResult::kTimedOut;
        // A reply came and another waiter of this slot took it first.
        if (!retryWhenStolen)
            return TakeResult::kStolen;
        deadline = platform::os::MonoMillis() + timeoutMs;
    }
}

void CReplySlots::Close() {
    m_closed.store(true);
    for (Slot& s : m_slots) {
        // Taking the lock orders the flag before any waiter's next check.
        { std::lock_guard<std::mutex> lock(s.mutex); }
        s.cond.notify_all();
    }
}

bool CReplySlots::IsClosed() const {
    return m_closed.load();
}

int CReplySlots::Waiters(int slot) const {
    if (!Valid(slot))
        return 0;
    std::lock_guard<std::mutex> lock(m_slots[slot].mutex);
    return m_slots[slot].waiters;
}

size_t CReplySlots::Queued(int slot) const {
    if (!Valid(slot))
        return 0;
    std::lock_guard<std::mutex> lock(m_slots[slot].mutex);
    return m_slots[slot].queue.size();
}

} // namespace pemtrix
