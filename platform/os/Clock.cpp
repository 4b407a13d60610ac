#include "Clock.h"

#include <atomic>

namespace platform::os {
namespace {

std::atomic<int64_t> g_monoOffsetUs{0};
std::atomic<int64_t> g_utcOffsetUs{0};
std::atomic<bool> g_testClockUsed{false};

int64_t RealUtcMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(system_clock::now().time_since_epoch()).count();
}

int64_t RealMonoMicros() {
    using namespace std::chrono;
    return duration_cast<microseconds>(steady_clock::now().time_since_epoch()).count();
}

} // namespace

int64_t UtcMicros() {
    return RealUtcMicros() + g_utcOffsetUs.load(std::memory_order_relaxed);
}

int64_t MonoMicros() {
    return RealMonoMicros() + g_monoOffsetUs.load(std::memory_order_relaxed);
}

void TestClock::Advance(int64_t ms) {
    g_testClockUsed.store(true);
    if (ms <= 0)
        return;
    g_monoOffsetUs.fetch_add(ms * 1000);
    g_utcOffsetUs.fetch_add(ms * 1000);
    WakeSleepers();
    detail::ClockWaiter::WakeAll();
}

void TestClock::ShiftUtc(int64_t ms) {
    g_testClockUsed.store(true);
    g_utcOffsetUs.fetch_add(ms * 1000);
    WakeSleepers();
    detail::ClockWaiter::WakeAll();
}

void TestClock::Reset() {
    g_testClockUsed.store(true);
    // The monotonic clock never goes back, even on reset: keep its offset.
    g_utcOffsetUs.store(0);
    WakeSleepers();
    detail::ClockWaiter::WakeAll();
}

bool TestClock::InUse() {
    return g_testClockUsed.load(std::memory_order_relaxed);
}

namespace detail {

// Never destroyed: a thread may still sleep while the process exits.
std::mutex& SleepersLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

std::condition_variable& SleepersWake() {
    static auto* wake = new std::condition_variable;
    return *wake;
}

std::mutex& WaitersLock() {
    static auto* lock = new std::mutex;
    return *lock;
}

ClockWaiter*& FirstWaiter() {
    static ClockWaiter* first = nullptr;
    return first;
}

ClockWaiter::ClockWaiter(std::condition_variable& cond) : m_cond(cond) {
    std::lock_guard<std::mutex> lock(WaitersLock());
    m_next = FirstWaiter();
    if (m_next)
        m_next->m_prev = this;
    FirstWaiter() = this;
}

ClockWaiter::~ClockWaiter() {
    std::lock_guard<std::mutex> lock(WaitersLock());
    if (m_prev)
        m_prev->m_next = m_next;
    else
        FirstWaiter() = m_next;
    if (m_next)
        m_next->m_prev = m_prev;
}

void ClockWaiter::WakeAll() {
    // A listed condition lives until its waiter has left the list, which
    // takes this lock: notifying under it is safe.
    std::lock_guard<std::mutex> lock(WaitersLock());
    for (ClockWaiter* w = FirstWaiter(); w; w = w->m_next)
        w->m_cond.notify_all();
}

} // namespace detail

void WakeSleepers() {
    // Taking the lock orders this wake after a sleeper's look at the clock and
    // its flag, so a sleeper that has looked is already waiting and is woken.
    { std::lock_guard<std::mutex> lock(detail::SleepersLock()); }
    detail::SleepersWake().notify_all();
}

} // namespace platform::os
