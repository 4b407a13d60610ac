#include "VideoWidget.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>

#include <algorithm>

namespace orvo::mainwnd {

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
    if (m_window == 0)
        m_window = DISPLAY_RegisterWindow(&VideoWidget::Present, this, width, height);
    return m_window;
}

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
    if (m_image.width() != width || m_image.height() != height) {
        m_image = QImage(width, height, QImage::Format_RGB32);
        m_image.fill(Qt::black);
    }
    const int32_t left = std::max(0, changed.left);
    const int32_t top = std::max(0, changed.top);
    const int32_t right = std::min(width, changed.right);
    const int32_t bottom = std::min(height, changed.bottom);
    if (!m_breaks.empty() && std::this_thread::get_id() != m_guiThread) {
        const QRect drawn(QPoint(left, top), QPoint(right - 1, bottom - 1));
        // The picture's rectangle may leave the window's frame out: the centre decides.
        std::erase_if(m_breaks,
                      [&](const VideoBreak& b) { return drawn.contains(b.rect.center()); });
    }
    for (int32_t y = top; y < bottom; ++y) {
        const uint32_t* from = pixels + static_cast<size_t>(y) * stride;
        auto* to = reinterpret_cast<uint32_t*>(m_image.scanLine(y));
        // Castrel's pixels are 0x00RRGGBB; Qt's RGB32 wants the top byte set.
        for (int32_t x = left; x < right; ++x)
            to[x] = from[x] | 0xFF000000u;
    }
}

void VideoWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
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
    PaintOverlay(painter);
}

void VideoWidget::PaintOverlay(QPainter& painter) {
    // Called with m_lock held.
    for (const VideoStrip& strip : m_strips) {
        painter.fillRect(strip.rect, QColor(31, 32, 34));
        for (const auto& [bitmap, x] : strip.icons)
            painter.drawImage(strip.rect.left() + x, strip.rect.top(), Icon(bitmap));
    }
    for (const VideoBreak& b : m_breaks) {
        QFont font("Arial");
        font.setPixelSize(b.smallFont ? 10 : 15);
        font.setBold(true);
        font.setStyleStrategy(QFont::NoAntialias);
        painter.setFont(font);
        painter.setPen(Qt::white);
        painter.drawText(b.rect, Qt::AlignCenter, "Network Break");
    }
    if (m_rubberBand) {
        painter.setRenderHint(QPainter::Antialiasing, true);
        painter.setPen(QPen(QColor(0, 0, 255), 3.0));
        painter.setBrush(Qt::NoBrush);
        painter.drawRect(*m_rubberBand);
        painter.setRenderHint(QPainter::Antialiasing, false);
    }
}

const QImage& VideoWidget::Icon(unsigned bitmap) {
    auto it = m_icons.find(bitmap);
    if (it == m_icons.end()) {
        QImage image = m_iconLoader ? m_iconLoader(bitmap) : QImage();
        it = m_icons.emplace(bitmap, std::move(image)).first;
    }
    return it->second;
}

void VideoWidget::SetStrips(std::vector<VideoStrip> strips) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (strips == m_strips)
            return;
        m_strips = std::move(strips);
    }
    update();
}

std::vector<VideoStrip> VideoWidget::Strips() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_strips;
}

void VideoWidget::AddNetworkBreak(const QRect& rect, bool smallFont) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        std::erase_if(m_breaks, [&](const VideoBreak& b) { return b.rect == rect; });
        m_breaks.push_back({rect, smallFont});
    }
    update(rect);
}

void VideoWidget::RetainNetworkBreaks(const std::vector<QRect>& windows) {
    bool changed = false;
    {
        std::lock_guard<std::mutex> lock(m_lock);
        changed = std::erase_if(m_breaks, [&](const VideoBreak& b) {
                      return std::find(windows.begin(), windows.end(), b.rect) == windows.end();
                  }) > 0;
    }
    if (changed)
        update();
}

std::vector<VideoBreak> VideoWidget::NetworkBreaks() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_breaks;
}

void VideoWidget::SetRubberBand(std::optional<QRect> band) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        if (band == m_rubberBand)
            return;
        m_rubberBand = band;
    }
    update();
}

std::optional<QRect> VideoWidget::RubberBand() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_rubberBand;
}

void VideoWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    if (m_onResize)
        m_onResize(event->size().width(), event->size().height());
}

} // namespace orvo::mainwnd
