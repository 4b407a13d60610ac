#pragma once
// The in-memory video window: Castrel's presenter keeps no copy of the
// framebuffer, as the video widget (which paints straight from it), counts
// the presents and may watch the stamp of one port (its first change to each
// value, with the steady time).
#include <castrel/Castrel.h>

#include <atomic>
#include <cstdint>
#include <mutex>
#include <utility>
#include <vector>

namespace workers_bench {

class Surface {
public:
    /** Called by Castrel under its lock from the drawing thread. */
    static void Present(void* context, const uint32_t* pixels, int32_t stride, int32_t width,
                        int32_t height, DISPLAY_RECT changed);

    /** Watches the stamp inside the rectangle (a port minus its frame). */
    void WatchStamp(int32_t x, int32_t y, int32_t w, int32_t h);
    void StopWatching();
    /** The stamp changes seen so far (code, steady microseconds). */
    std::vector<std::pair<int, int64_t>> StampChanges();
    uint64_t Presents() const { return m_presents.load(); }

private:
    std::mutex m_lock;
    std::atomic<uint64_t> m_presents{0};
    bool m_watching = false;
    int32_t m_watch[4] = {0, 0, 0, 0};
    int m_lastStamp = -1;
    std::vector<std::pair<int, int64_t>> m_changes;
};

} // namespace workers_bench
