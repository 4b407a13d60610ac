/*
 * Keeps the zoom rectangle in picture pixels together with a pan, and gives the source rectangle
 * as the zoom rectangle moved back by that pan. Zoom sets the rectangle from window coordinates
 * and Move changes the pan, both scaling by the picture and client sizes that must have been set
 * before. Every method takes the one mutex for its whole body, so no caller sees a half-changed
 * state.
 */
#include "ZoomController.h"

#include <algorithm>

namespace castrel {

void ZoomController::SetFlag(bool on) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_state.on = on;
}

void ZoomController::SetPictureSize(int32_t width, int32_t height) {
    std::lock_guard<std::mutex> lock(m_mutex);
    // Negative sizes become 0, which Zoom and Move take as having nothing to work on.
    m_pictureWidth = std::max(width, 0);
    m_pictureHeight = std::max(height, 0);
}

void ZoomController::SetClientSize(int32_t width, int32_t height) {
    std::lock_guard<std::mutex> lock(m_mutex);
    m_clientWidth = std::max(width, 0);
    m_clientHeight = std::max(height, 0);
}

void ZoomController::Reset() {
    std::lock_guard<std::mutex> lock(m_mutex);
    // The client size is kept, since it describes the window and not the picture.
    m_state = State{};
    m_pictureWidth = m_pictureHeight = 0;
}

ZoomController::State ZoomController::Snapshot() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    return m_state;
}

Rect ZoomController::SourceRect() const {
    std::lock_guard<std::mutex> lock(m_mutex);
    if (!m_state.on)
        return {};
    const Rect& z = m_state.zoom;
    return {z.left - m_state.picturePanX, z.top - m_state.picturePanY,
            z.right - m_state.picturePanX, z.bottom - m_state.picturePanY};
}

void ZoomController::Zoom(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t w = m_pictureWidth;
    const int64_t h = m_pictureHeight;
    if (w <= 0 || h <= 0)
        return; // no highlighted port with a picture: nothing to zoom into
    // Makes y relative to the picture area below the top strip; points in the strip count as row
    // 0.
    y1 = std::max(y1 - kStripRows, 0);
    y2 = std::max(y2 - kStripRows, 0);
    State& s = m_state;
    // A selection lying wholly on the left or top edge, such as a click in the strip, goes back to
    // the whole picture.
    if ((x1 == 0 && x2 == 0) || (y1 == 0 && y2 == 0)) {
        s.picturePanX = s.picturePanY = 0;
        s.zoom = {0, 0, static_cast<int32_t>(w), static_cast<int32_t>(h)};
        return;
    }
    const int64_t cw = m_clientWidth;
    const int64_t ch = m_clientHeight - kStripRows;
    if (cw <= 0 || ch <= 0)
        return;
    // min and max let the drag run in any direction, and the 64-bit w and h keep the products from
    // overflowing. With a client width of 800 and a picture width of 1600, x from 600 to 200 gives
    // 400 to 1200.
    s.zoom = {static_cast<int32_t>(std::min(x1, x2) * w / cw),
              static_cast<int32_t>(std::min(y1, y2) * h / ch),
              static_cast<int32_t>(std::max(x1, x2) * w / cw),
              static_cast<int32_t>(std::max(y1, y2) * h / ch)};
    // The old pan still applies to the new rectangle and may push it off the picture, so it is
    // corrected to touch the edge. With zoom 400 to 1200 and a pan of 500 the left would be -100;
    // the pan becomes 400 and the part shown 0 to 800.
    const Rect r{s.zoom.left - s.picturePanX, s.zoom.top - s.picturePanY,
                 s.zoom.right - s.picturePanX, s.zoom.bottom - s.picturePanY};
    if (r.left < 0)
        s.picturePanX = s.zoom.left;
    if (r.top < 0)
        s.picturePanY = s.zoom.top;
    if (r.right > w)
        s.picturePanX = static_cast<int32_t>(s.zoom.right - w);
    if (r.bottom > h)
        s.picturePanY = static_cast<int32_t>(s.zoom.bottom - h);
}

void ZoomController::Move(int32_t dx, int32_t dy) {
    std::lock_guard<std::mutex> lock(m_mutex);
    const int64_t w = m_pictureWidth;
    const int64_t h = m_pictureHeight;
    const int64_t cw = m_clientWidth;
    const int64_t ch = m_clientHeight - kStripRows;
    if (w <= 0 || h <= 0 || cw <= 0 || ch <= 0)
        return; // nothing highlighted, or no client area to scale by
    State& s = m_state;
    const int64_t zw = s.zoom.Width();
    const int64_t zh = s.zoom.Height();
    // Scales the total drag, not just this step, so small steps are not lost to rounding: at 400
    // picture pixels over 800 window pixels, two moves of 1 give 0, then 1.
    const int64_t px = (int64_t{dx} + s.windowPanX) * zw / cw;
    const int64_t py = (int64_t{dy} + s.windowPanY) * zh / ch;
    const int64_t left = s.zoom.left - px, right = s.zoom.right - px;
    const int64_t top = s.zoom.top - py, bottom = s.zoom.bottom - py;
    if (left >= 0 && right < w) {
        s.windowPanX += dx;
        s.picturePanX = static_cast<int32_t>(px);
    } else if (zw > 0) {
        // Stops at the edge that was crossed, then derives the window pan from the clamped value,
        // so dragging back takes effect at once instead of first undoing the excess. A
        // whole-picture zoom always lands here with a pan of 0.
        s.picturePanX = static_cast<int32_t>(left < 0 ? s.zoom.left : s.zoom.right - w);
        s.windowPanX = static_cast<int32_t>(cw * s.picturePanX / zw);
    }
    if (top >= 0 && bottom < h) {
        s.windowPanY += dy;
        s.picturePanY = static_cast<int32_t>(py);
    } else if (zh > 0) {
        s.picturePanY = static_cast<int32_t>(top < 0 ? s.zoom.top : s.zoom.bottom - h);
        s.windowPanY = static_cast<int32_t>(ch * s.picturePanY / zh);
    }
}

} // namespace castrel
