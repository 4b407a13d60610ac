#pragma once
/**
 * Feeds the access units of one file to several decoding streams at a fixed
 * frame rate, as a device would deliver them, from a thread of its own: each
 * tick hands the next unit to every stream key (DECODE_DecodeOneFrame),
 * retrying while the decoder has no free slot, and starts again at the first
 * unit after the last. Start and Stop are called from one thread (the GUI
 * thread); Stop wakes every wait and joins.
 */
#include "AccessUnitSplitter.h"

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <cstdint>
#include <mutex>
#include <thread>
#include <vector>

namespace video_grid {

struct StreamId {
    int32_t deviceId;
    int32_t channel;
    int32_t source;
};

class StreamFeeder {
public:
    struct Stats {
        uint64_t ticks = 0;   // access units handed to all streams
        uint64_t queued = 0;  // DECODE_FRAME_QUEUED
        uint64_t retries = 0; // DECODE_NO_FREE_SLOT, tried again
        uint64_t dropped = 0; // refused (DECODE_FRAME_REFUSED, DECODE_NOT_RUNNING)
    };

    StreamFeeder(std::vector<AccessUnit> units, std::vector<StreamId> streams, uint32_t width,
                 uint32_t height, double framesPerSecond);
    ~StreamFeeder();
    StreamFeeder(const StreamFeeder&) = delete;
    StreamFeeder& operator=(const StreamFeeder&) = delete;

    void Start();
    void Stop();
    Stats GetStats() const;

private:
    void Run();
    // Waits until `deadline` or Stop; true when stopped.
    bool WaitUntil(std::chrono::steady_clock::time_point deadline);

    const std::vector<AccessUnit> m_units;
    const std::vector<StreamId> m_streams;
    const uint32_t m_width;
    const uint32_t m_height;
    const std::chrono::nanoseconds m_period;

    std::mutex m_lock;
    std::condition_variable m_wake;
    bool m_stop = false; // guarded by m_lock
    std::thread m_thread;

    std::atomic<uint64_t> m_ticks{0};
    std::atomic<uint64_t> m_queued{0};
    std::atomic<uint64_t> m_retries{0};
    std::atomic<uint64_t> m_dropped{0};
};

} // namespace video_grid
