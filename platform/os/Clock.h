#pragma once
/**
 * The replaceable clock. Every rule of the system that counts time (keep-alive
 * after 7.5 s, a dead link after 30 s, 60 s reply waits, reconnect pauses,
 * 10 min rules) reads these clocks, so tests move time instead of waiting.
 *
 * Time is the real clock plus an offset that tests can change. The monotonic
 * clock only ever moves forward; the UTC clock may be set back.
 *
 * Waits. SleepUntil sleeps on one shared condition that a moved clock and a
 * stopped thread (StopThread clears its running flag) wake, so an idle thread
 * sleeps its whole pause. WaitUntil waits on the caller's condition, which it
 * lists for the time of the wait so that a moved clock wakes it too. A wake
 * can come between a waiter's look at the clock and its wait, so waits are
 * also cut into slices: kWaitSliceMs once a test has moved the clock,
 * kRealWaitSliceMs before (and so always in the program, where only the
 * waits' own conditions wake them).
 */
#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::os {

/** Slice of the waits on a caller's condition once a test has moved the clock. */
constexpr int64_t kWaitSliceMs = 10;
/** Slice of those waits while the clock is the real one. */
constexpr int64_t kRealWaitSliceMs = 200;

/** UTC microseconds since 1970, including the test offset. */
int64_t UtcMicros();
/** Monotonic microseconds (arbitrary origin), including the test offset. */
int64_t MonoMicros();
inline int64_t MonoMillis() {
    return MonoMicros() / 1000;
}
inline int64_t UtcMillis() {
    return UtcMicros() / 1000;
}

/** Test control of the clocks; every member is thread-safe. */
class TestClock {
public:
    /** Moves both clocks forward by ms. */
    static void Advance(int64_t ms);
    /** Moves the UTC clock only (negative: back); the monotonic clock stays. */
    static void ShiftUtc(int64_t ms);
    /** Back to the real clocks. */
    static void Reset();
    /** True once a test has moved, shifted or reset the clocks. */
    static bool InUse();
};

/** The slice of a wait on a caller's condition (see above). */
inline int64_t WaitSliceMs() {
    return TestClock::InUse() ? kWaitSliceMs : kRealWaitSliceMs;
}

/**
 * Wakes every SleepUntil so that it looks at the clock and its flag again:
 * called when the clock is moved and when a running flag is cleared.
 */
void WakeSleepers();

namespace detail {
std::mutex& SleepersLock();
std::condition_variable& SleepersWake();

/** Lists a condition being waited on, for the time of one wait, so that a moved clock wakes it. */
class ClockWaiter {
public:
    explicit ClockWaiter(std::condition_variable& cond);
    ~ClockWaiter();
    ClockWaiter(const ClockWaiter&) = delete;
    ClockWaiter& operator=(const ClockWaiter&) = delete;

    /** Wakes every listed condition (the clock was moved). */
    static void WakeAll();

private:
    std::condition_variable& m_cond;
    ClockWaiter* m_prev = nullptr;
    ClockWaiter* m_next = nullptr;
};
} // namespace detail

/**
 * Waits on cond until pred() holds or the monotonic clock reaches deadlineMs.
 * Returns pred() at the end. The lock must be held on entry.
 */
template <class Pred>
bool WaitUntil(std::condition_variable& cond, std::unique_lock<std::mutex>& lock,
               int64_t deadlineMs, Pred pred) {
    if (pred())
        return true;
    const detail::ClockWaiter listed(cond);
    while (!pred()) {
        const int64_t now = MonoMillis();
        if (now >= deadlineMs)
            return pred();
        const int64_t slice = std::min<int64_t>(deadlineMs - now, WaitSliceMs());
        cond.wait_for(lock, std::chrono::milliseconds(slice));
    }
    return true;
}

template <class Pred>
bool WaitFor(std::condition_variable& cond, std::unique_lock<std::mutex>& lock, int64_t ms,
             Pred pred) {
    return WaitUntil(cond, lock, MonoMillis() + ms, pred);
}

/**
 * Sleeps until the monotonic clock reaches deadlineUs or *running turns 0.
 * Returns false when stopped early by the flag. One wake-up at the deadline
 * when nothing happens; a moved clock or a cleared flag (with WakeSleepers)
 * ends the sleep at once.
 */
template <class Flag> bool SleepUntilMicros(int64_t deadlineUs, const Flag* running) {
    std::unique_lock<std::mutex> lock(detail::SleepersLock());
    for (;;) {
        if (running && !*running)
            return false;
        const int64_t now = MonoMicros();
        if (now >= deadlineUs)
            return true;
        // A flag cleared without WakeSleepers is still seen within a slice.
        const int64_t slice = std::min<int64_t>(deadlineUs - now, WaitSliceMs() * 1000);
        detail::SleepersWake().wait_for(lock, std::chrono::microseconds(slice));
    }
}

/** SleepUntilMicros with a deadline in milliseconds. */
template <class Flag> bool SleepUntil(int64_t deadlineMs, const Flag* running) {
    return SleepUntilMicros(deadlineMs * 1000, running);
}

} // namespace platform::os
