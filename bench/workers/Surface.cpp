#include "Surface.h"

#include "BenchClips.h"
#include "ThreadCpu.h"

#include <algorithm>

namespace workers_bench {

void Surface::Present(void* context, const uint32_t* pixels, int32_t stride, int32_t width,
                      int32_t height, DISPLAY_RECT changed) {
    auto* self = static_cast<Surface*>(context);
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return;
    std::lock_guard<std::mutex> guard(self->m_lock);
    ++self->m_presents;
    if (self->m_watching) {
        // Only the changed rectangle may be read: other ports may be being drawn.
        // The stamp is read from the watched rectangle's part that changed (the
        // picture below the port's strip) when it spans the whole width.
        const int32_t* r = self->m_watch;
        const int32_t left = std::max({r[0], changed.left, 0});
        const int32_t top = std::max({r[1], changed.top, 0});
        const int32_t right = std::min({r[0] + r[2], changed.right, width});
        const int32_t bottom = std::min({r[1] + r[3], changed.bottom, height});
        if (left == r[0] && right == r[0] + r[2] && 2 * (bottom - top) >= r[3]) {
            const int stamp = ReadStamp(pixels, stride, left, top, right - left, bottom - top);
            if (stamp >= 0 && stamp != self->m_lastStamp) {
                self->m_lastStamp = stamp;
                self->m_changes.emplace_back(stamp, SteadyMicros());
            }
        }
    }
}

void Surface::WatchStamp(int32_t x, int32_t y, int32_t w, int32_t h) {
    std::lock_guard<std::mutex> guard(m_lock);
    m_watch[0] = x, m_watch[1] = y, m_watch[2] = w, m_watch[3] = h;
    m_lastStamp = -1;
    m_changes.clear();
    m_watching = w > 16 && h > 8;
}

void Surface::StopWatching() {
    std::lock_guard<std::mutex> guard(m_lock);
    m_watching = false;
}

std::vector<std::pair<int, int64_t>> Surface::StampChanges() {
    std::lock_guard<std::mutex> guard(m_lock);
    return m_changes;
}

} // namespace workers_bench
