#pragma once
// Waiting in tests for something another thread does: in real time
// (Eventually), or by moving the replaceable clock so that time rules of
// seconds pass at once (AdvanceUntil).
#include "os/Clock.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <thread>

namespace testing_support {

/** Polls pred every pollMs of real time until it holds (true) or timeoutMs
 *  have passed (false). */
inline bool Eventually(const std::function<bool()>& pred, int timeoutMs = 20000, int pollMs = 1) {
    const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    while (!pred()) {
        if (std::chrono::steady_clock::now() > end)
            return false;
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return true;
}

/** Moves the replaceable clock by stepMs at a time, pollMs of real time
 *  between steps, until pred holds (true) or after `steps` steps (pred's
 *  last answer). */
template <class Pred>
bool AdvanceUntil(Pred pred, int64_t stepMs = 50, int steps = 4000, int pollMs = 1) {
    for (int i = 0; i < steps; ++i) {
        if (pred())
            return true;
        platform::os::TestClock::Advance(stepMs);
        std::this_thread::sleep_for(std::chrono::milliseconds(pollMs));
    }
    return pred();
}

} // namespace testing_support
