#pragma once
// The electronic zoom: a rectangle of the highlighted port's picture chosen in
// window coordinates and moved by dragging. It has a small lock of its own so
// that the zoom calls never wait for the display lock; the display manager
// tells it the highlighted picture's size and the window's client size.
#include "Image.h"

#include <cstdint>
#include <mutex>

namespace castrel {

class ZoomController {
public:
    struct State {
        bool on = false;
        Rect zoom; // in picture pixels of the highlighted port
        int32_t windowPanX = 0;
        int32_t windowPanY = 0;
        int32_t picturePanX = 0;
        int32_t picturePanY = 0;
    };

    /** Rows at the top of each window (and at the bottom of the client area) outside pictures. */
    static constexpr int32_t kStripRows = 16;

    void SetFlag(bool on);
    void Zoom(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
    void Move(int32_t dx, int32_t dy);

    /** Picture size of the highlighted port (0 x 0 when there is none). */
    void SetPictureSize(int32_t width, int32_t height);
    void SetClientSize(int32_t width, int32_t height);
    void Reset();

    State Snapshot() const;
    /** The part of every picture to show while zoom is on, or an empty rectangle. */
    Rect SourceRect() const;

private:
    mutable std::mutex m_mutex;
    State m_state;
    int32_t m_pictureWidth = 0;
    int32_t m_pictureHeight = 0;
    int32_t m_clientWidth = 0;
    int32_t m_clientHeight = 0;
};

} // namespace castrel
