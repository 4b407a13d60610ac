#include "Clock.h"

#include <atomic>

namespace platform::os {
namespace {

std::atomic<int64_t> g_monoOffsetUs{0};
std::atomic<int64_t> g_utcOffsetUs{0};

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
    if (ms <= 0)
        return;
    g_monoOffsetUs.fetch_add(ms * 1000);
    g_utcOffsetUs.fetch_add(ms * 1000);
}

void TestClock::ShiftUtc(int64_t ms) {
    g_utcOffsetUs.fetch_add(ms * 1000);
}

void TestClock::Reset() {
    // The monotonic clock never goes back, even on reset: keep its offset.
    g_utcOffsetUs.store(0);
}

} // namespace platform::os
