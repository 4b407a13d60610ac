/*
 * Offers encoded pictures to the decoder at a steady pace from one worker thread. Each tick builds
 * one frame description that points into m_units and offers it to the streams in list order, so a
 * stream without a free slot holds back those after it. Both waits in Run go through WaitUntil, so
 * setting m_stop under m_lock ends either of them. The counters are atomics, which GetStats reads
 * without the lock.
 */
#include "StreamFeeder.h"

#include <brenlow/Brenlow.h>

namespace video_grid {

namespace {
constexpr auto kRetryStep = std::chrono::milliseconds(2);
}

// A rate that is not above zero falls back to 25, which gives a period of 40,000,000 ns.
StreamFeeder::StreamFeeder(std::vector<AccessUnit> units, std::vector<StreamId> streams,
                           uint32_t width, uint32_t height, double framesPerSecond)
    : m_units(std::move(units)), m_streams(std::move(streams)), m_width(width), m_height(height),
      m_period(std::chrono::nanoseconds(
          static_cast<int64_t>(1e9 / (framesPerSecond > 0 ? framesPerSecond : 25.0)))) {}

StreamFeeder::~StreamFeeder() {
    Stop();
}

void StreamFeeder::Start() {
    if (m_thread.joinable() || m_units.empty())
        return;
    {
        // Cleared before the thread exists, so a feeder that was stopped can run again from the
        // first unit.
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = false;
    }
    m_thread = std::thread([this] { Run(); });
}

void StreamFeeder::Stop() {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        m_stop = true;
    }
    m_wake.notify_all();
    if (m_thread.joinable())
        m_thread.join();
}

StreamFeeder::Stats StreamFeeder::GetStats() const {
    return Stats{m_ticks.load(), m_queued.load(), m_retries.load(), m_dropped.load()};
}

bool StreamFeeder::WaitUntil(std::chrono::steady_clock::time_point deadline) {
    std::unique_lock<std::mutex> lock(m_lock);
    // The predicate is tested before sleeping, so a Stop that came earlier is not missed.
    m_wake.wait_until(lock, deadline, [this] { return m_stop; });
    return m_stop;
}

void StreamFeeder::Run() {
    const auto start = std::chrono::steady_clock::now();
    for (int64_t tick = 0;; ++tick) {
        const AccessUnit& unit = m_units[static_cast<size_t>(tick) % m_units.size()];
        // Counted from start rather than from the last wake, so delays do not add up: at 25 fps
        // tick 2 ends at start + 120 ms.
        const auto next = start + m_period * (tick + 1);
        // Time follows the tick, not the unit, so it keeps rising when the file loops: with 100
        // units at 25 fps, tick 100 sends unit 0 again at 4000 ms.
        const auto millis =
            std::chrono::duration_cast<std::chrono::milliseconds>(m_period * tick).count();
        const encode_frame_info frame{unit.keyFrame ? 1u : 0u,
                                      m_width,
                                      m_height,
                                      static_cast<uint32_t>(millis),
                                      0,
                                      static_cast<uint32_t>(unit.bytes.size()),
                                      unit.bytes.data()};
        for (const StreamId& s : m_streams) {
            for (;;) {
                const int32_t result =
                    DECODE_DecodeOneFrame(s.deviceId, s.channel, s.source, frame);
                if (result == DECODE_FRAME_QUEUED) {
                    ++m_queued;
                    break;
                }
                if (result != DECODE_NO_FREE_SLOT) {
                    ++m_dropped; // refused, or the decoder stopped: final
                    break;
                }
                // Every slot is busy: wait for one rather than drop a frame that later
                // frames of the stream refer to. A late tick is caught up at once.
                ++m_retries;
                if (WaitUntil(std::chrono::steady_clock::now() + kRetryStep))
                    return;
            }
        }
        ++m_ticks;
        if (WaitUntil(next))
            return;
    }
}

} // namespace video_grid
