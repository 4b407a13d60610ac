#pragma once
// The program's glue from Brenlow's decoded pictures to Castrel's ports
// (the decoded-frame callback), with the counters the benchmarks read: the
// pictures shown, the first picture of each stream since it was reset, the
// CPU spent inside Castrel's calls, and which threads decode.
#include <brenlow/Brenlow.h>

#include <array>
#include <atomic>
#include <cstdint>
#include <mutex>
#include <set>
#include <sys/types.h>

namespace workers_bench {

class PictureGlue {
public:
    static constexpr size_t kMaxStreams = 128;

    /** Adds a stream (before its pictures come); its index, or -1 when full. */
    int AddStream(uint32_t nodeId, uint16_t channel);
    /** Forgets the stream's first picture (before an open). */
    void Reset(int index);
    /** Steady microseconds when the stream's first picture since Reset was shown; 0 none. */
    int64_t FirstShownUs(int index) const;

    static void OnDecoded(int32_t deviceId, uint16_t channel, int32_t source,
                          const decode_planarInfo* picture, void* user);

    uint64_t Pictures() const { return m_pictures.load(); }
    /** CPU of the decoding threads inside DISPLAY_VideoOut. */
    int64_t DisplayCpuNanos() const { return m_displayCpuNs.load(); }
    std::set<pid_t> DecodingThreads() const;
    /** Pictures whose decoding thread was another than that of the stream's
     *  previous picture (the stream moved between Brenlow's workers). */
    uint64_t ThreadChanges() const { return m_threadChanges.load(); }

private:
    struct Stream {
        uint32_t nodeId = 0;
        uint16_t channel = 0;
        std::atomic<int64_t> firstShown{0};
        std::atomic<pid_t> lastThread{0};
    };
    std::array<Stream, kMaxStreams> m_streams;
    std::atomic<size_t> m_count{0};
    std::atomic<uint64_t> m_pictures{0};
    std::atomic<int64_t> m_displayCpuNs{0};
    std::atomic<uint64_t> m_threadChanges{0};
    mutable std::mutex m_tidLock;
    std::set<pid_t> m_tids;
};

} // namespace workers_bench
