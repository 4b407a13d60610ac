/*
 * Shows a framebuffer drawn by the display library inside a Qt widget. Present, the registered
 * callback, copies the changed pixels into m_image and queues a repaint, and paintEvent later
 * draws from that copy on the GUI thread. m_lock guards m_image on both sides, so presents may
 * come from another thread. Resizes travel the other way, from Qt to the handler the owner has
 * set.
 */
#include "VideoWidget.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>

#include <algorithm>

namespace video_grid {

VideoWidget::VideoWidget(QWidget* parent) : QWidget(parent) {
    // The widget paints every pixel itself from the framebuffer copy.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

VideoWidget::~VideoWidget() {
    if (m_window != 0)
        DISPLAY_UnregisterWindow(m_window); // no present runs after this returns
}

DISPLAY_WINDOW VideoWidget::RegisterWithDisplay(int32_t width, int32_t height) {
    // A second call returns the existing window and ignores the new size; after a failure, which
    // leaves 0, it tries again.
    if (m_window == 0)
        m_window = DISPLAY_RegisterWindow(&VideoWidget::Present, this, width, height);
    return m_window;
}

// An empty handler turns forwarding off. Whatever a handler refers to must live until it is
// replaced.
void VideoWidget::SetResizeHandler(std::function<void(int32_t, int32_t)> handler) {
    m_onResize = std::move(handler);
}

void VideoWidget::Present(void* context, const uint32_t* pixels, int32_t stride, int32_t width,
                          int32_t height, DISPLAY_RECT changed) {
    auto* self = static_cast<VideoWidget*>(context);
    self->CopyIn(pixels, stride, width, height, changed);
    ++self->m_presents;
    // One queued repaint at a time; update() coalesces further on the GUI thread.
    if (!self->m_repaintPosted.exchange(true))
        QMetaObject::invokeMethod(
            self,
            [self] {
                // Cleared before update(), so a present arriving from here on queues a repaint of
                // its own.
                self->m_repaintPosted = false;
                self->update();
            },
            Qt::QueuedConnection);
}

void VideoWidget::CopyIn(const uint32_t* pixels, int32_t stride, int32_t width, int32_t height,
                         DISPLAY_RECT changed) {
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return;
    std::lock_guard<std::mutex> lock(m_lock);
    // A new size starts from black, and only the changed rectangle is filled in below; the rest
    // waits for later presents.
    if (m_image.width() != width || m_image.height() != height) {
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::black);
    }
    // Clipped to the image: with a width of 640, a change from -8 to 700 copies columns 0 to 639.
    // An empty rectangle copies nothing.
    const int32_t left = std::max(0, changed.left);
    const int32_t top = std::max(0, changed.top);
    const int32_t right = std::min(width, changed.right);
    const int32_t bottom = std::min(height, changed.bottom);
    for (int32_t y = top; y < bottom; ++y) {
        // The stride counts pixels, not bytes: at stride 1024, row 2 begins at pixel 2048.
        const uint32_t* from = pixels + static_cast<size_t>(y) * stride;
        auto* to = reinterpret_cast<uint32_t*>(m_image.scanLine(y));
        // Castrel's pixels are 0x00RRGGBB; Qt's RGB32 wants the top byte set.
        for (int32_t x = left; x < right; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
}

void VideoWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    // Held through the drawing, so CopyIn can neither replace nor write the image meanwhile.
    std::lock_guard<std::mutex> lock(m_lock);
    if (m_image.isNull()) {
        painter.fillRect(event->rect(), Qt::black);
        return;
    }
    painter.drawImage(event->rect().topLeft(), m_image, event->rect());
    // Space the framebuffer does not cover yet (during a resize) stays black.
    const QRegion rest = QRegion(event->rect()) - QRegion(m_image.rect());
    for (const QRect& r : rest)
        painter.fillRect(r, Qt::black);
}

void VideoWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_onResize)
        m_onResize(event->size().width(), event->size().height());
}

} // namespace video_grid
