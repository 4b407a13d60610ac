#pragma once
/**
 * The replaceable clock. Every rule of the system that counts time (keep-alive
 * after 7.5 s, a dead link after 30 s, 60 s reply waits, reconnect pauses,
 * 10 min rules) reads these clocks, so tests move time instead of waiting.
 *
 * Time is the real clock plus an offset that tests can change. The monotonic
 * clock only ever moves forward; the UTC clock may be set back.
 * Timed waits built on WaitFor/WaitUntil wake at most kWaitSliceMs after the
 * clock has been moved past their deadline.
 */
#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>

namespace platform::os {

/** Real waits are cut into slices of this length so that a moved clock is seen. */
constexpr int64_t kWaitSliceMs = 10;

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
};

/**
 * Waits on cond until pred() holds or the monotonic clock reaches deadlineMs.
 * Returns pred() at the end. The lock must be held on entry.
 */
template <class Pred>
bool WaitUntil(std::condition_variable& cond, std::unique_lock<std::mutex>& lock,
               int64_t deadlineMs, Pred pred) {
    while (!pred()) {
        const int64_t now = MonoMillis();
        if (now >= deadlineMs)
            return pred();
        const int64_t slice = std::min<int64_t>(deadlineMs - now, kWaitSliceMs);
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
 * Sleeps until the monotonic clock reaches deadlineMs or *running turns 0.
 * Returns false when stopped early by the flag.
 */
template <class Flag> bool SleepUntil(int64_t deadlineMs, const Flag* running) {
    while (MonoMillis() < deadlineMs) {
        if (running && !*running)
            return false;
        const int64_t slice = std::min<int64_t>(deadlineMs - MonoMillis(), kWaitSliceMs);
        if (slice > 0)
            std::this_thread::sleep_for(std::chrono::milliseconds(slice));
    }
    return !(running && !*running);
}

} // namespace platform::os
