/*
 * Sums pack sizes while the second stays the same and publishes a rate when it changes.
 */
#include "CBitRateMeter.h"

#include "os/Clock.h"

#include <algorithm>
#include <ctime>
#include <limits>

namespace pemtrix {

int CurrentSecond() {
    const time_t now = static_cast<time_t>(platform::os::UtcMicros() / 1000000);
    struct tm local {};
    localtime_r(&now, &local);
    return local.tm_sec % 60;
}

void CBitRateMeter::Count(uint32_t length) {
    Count(length, CurrentSecond());
}

void CBitRateMeter::Count(uint32_t length, int second) {
    if (!m_valid) {
        m_valid = true;
        m_second = second;
        m_bytes = 0;
    }
    if (second == m_second) {
        m_bytes += static_cast<uint64_t>(length) + 24;
        return;
    }
    // Packs of 1000 and 500 bytes count 1548; a 100-byte pack in another second gives 8 x 1648 +
    // 192 = 13376.
    const uint64_t bits = 8 * (m_bytes + length) + 192;
    // Capped, so the narrowing cannot turn negative.
    m_rate.store(
        static_cast<int32_t>(std::min<uint64_t>(bits, std::numeric_limits<int32_t>::max())));
    m_bytes = 0;
    m_valid = false;
}

void CBitRateMeter::Reset() {
    m_valid = false;
    m_bytes = 0;
    m_second = 0;
    m_rate.store(0);
}

} // namespace pemtrix
