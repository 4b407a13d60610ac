#include "Surface.h"

#include "BenchClips.h"
#include "ThreadCpu.h"

namespace workers_bench {

void Surface::Present(void* context, const uint32_t* pixels, int32_t stride, int32_t width,
                      int32_t height, DISPLAY_RECT /*changed: the widget paints it*/) {
    auto* self = static_cast<Surface*>(context);
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return;
    std::lock_guard<std::mutex> guard(self->m_lock);
    ++self->m_presents;
    if (self->m_watching) {
        const int32_t* r = self->m_watch;
        if (r[0] + r[2] <= width && r[1] + r[3] <= height) {
            const int stamp = ReadStamp(pixels, stride, r[0], r[1], r[2], r[3]);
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
