/*
 * Shows a framebuffer owned by the display library and draws the overlay on top. A present only
 * records the changed area and queues one repaint; the pixels are read later, when Qt paints.
 * Dirty area, strips, breaks and rubber band share one mutex, which is taken inside the library's
 * lock during a present and so must never be held when calling into the library.
 */
#include "VideoWidget.h"

#include <QMetaObject>
#include <QPaintEvent>
#include <QPainter>
#include <QPen>
#include <QResizeEvent>

#include <algorithm>
#include <utility>

namespace orvo::mainwnd {

VideoWidget::VideoWidget(QWidget* parent) : QWidget(parent) {
    // The widget paints every pixel itself from Castrel's framebuffer.
    setAttribute(Qt::WA_OpaquePaintEvent);
    setAutoFillBackground(false);
}

VideoWidget::~VideoWidget() {
    if (m_window != 0)
        DISPLAY_UnregisterWindow(m_window); // no present runs after this returns
}

DISPLAY_WINDOW VideoWidget::RegisterWithDisplay(int32_t width, int32_t height) {
    // A second call returns the first handle and ignores the new size; after a refusal the handle
    // is still 0, so a later call tries again.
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
    // Stride counts pixels, not bytes, so it can never be smaller than the width.
    if (!pixels || width <= 0 || height <= 0 || stride < width)
        return;
    // The area is recorded before the flag is tested. If a repaint is already queued, it has yet
    // to take the lock and will find this area; if it has taken the lock, the flag is false again
    // and a new call is posted.
    self->NoteChanged(width, height, changed);
    ++self->m_presents;
    // One queued repaint at a time; update() coalesces further on the GUI thread.
    if (!self->m_repaintPosted.exchange(true))
        QMetaObject::invokeMethod(
            self,
            [self] {
                QRect dirty;
                {
                    std::lock_guard<std::mutex> lock(self->m_lock);
                    // Cleared under the same lock that takes the area, so no present can add to it
                    // unnoticed between the two steps.
                    self->m_repaintPosted = false;
                    dirty = std::exchange(self->m_dirty, QRect());
                }
                // Empty when an earlier call already took this present's area, or when the change
                // lay outside the framebuffer.
                if (!dirty.isEmpty())
                    self->update(dirty);
            },
            Qt::QueuedConnection);
}

void VideoWidget::NoteChanged(int32_t width, int32_t height, DISPLAY_RECT changed) {
    std::lock_guard<std::mutex> lock(m_lock);
    const int32_t left = std::max(0, changed.left);
    const int32_t top = std::max(0, changed.top);
    const int32_t right = std::min(width, changed.right);
    const int32_t bottom = std::min(height, changed.bottom);
    // Presents made on the GUI thread leave the breaks alone; only those from other threads can
    // remove them.
    if (!m_breaks.empty() && std::this_thread::get_id() != m_guiThread) {
        // The incoming right and bottom are exclusive while QRect's corners are inclusive, hence
        // the - 1: 0 to 352 becomes 0 to 351, still 352 wide.
        const QRect drawn(QPoint(left, top), QPoint(right - 1, bottom - 1));
        // The picture's rectangle may leave the window's frame out: the centre decides.
        std::erase_if(m_breaks, [&](const VideoBreak& b) {
            if (!drawn.contains(b.rect.center()))
                return false;
            m_dirty |= b.rect; // its text may reach past the picture
            return true;
        });
    }
    if (right > left && bottom > top)
        m_dirty |= QRect(QPoint(left, top), QPoint(right - 1, bottom - 1));
}

namespace {
struct FramebufferPaint {
    QPainter& painter;
    QRect exposed;
    QRect covered; // the framebuffer's rectangle, once painted
};
} // namespace

void VideoWidget::PaintFramebuffer(void* context, const uint32_t* pixels, int32_t stride,
                                   int32_t width, int32_t height) {
    auto* paint = static_cast<FramebufferPaint*>(context);
    // A view of the framebuffer, no copy: its pixels are 0xFFRRGGBB, Qt's RGB32.
    const QImage frame(reinterpret_cast<const uchar*>(pixels), width, height,
                       static_cast<qsizetype>(stride) * 4, QImage::Format_RGB32);
    // Only the overlap of the exposed area and the framebuffer is drawn, at the same coordinates
    // in both, so nothing is scaled.
    const QRect part = paint->exposed & frame.rect();
    if (!part.isEmpty())
        paint->painter.drawImage(part.topLeft(), frame, part);
    paint->covered = frame.rect();
}

void VideoWidget::paintEvent(QPaintEvent* event) {
    QPainter painter(this);
    FramebufferPaint paint{painter, event->rect(), QRect()};
    // The callback fills in the covered rectangle. If it does not run, that stays empty and the
    // whole exposed area is painted black below.
    if (m_window != 0)
        DISPLAY_PaintWindow(m_window, &VideoWidget::PaintFramebuffer, &paint);
    // Space the framebuffer does not cover (before the first layout, during a resize) is black.
    const QRegion rest = QRegion(event->rect()) - QRegion(paint.covered);
    for (const QRect& r : rest)
        painter.fillRect(r, Qt::black);
    // Taken only after the library call has returned. A present takes the two locks in the order
    // library, then m_lock; the reverse order here could deadlock.
    std::lock_guard<std::mutex> lock(m_lock);
    PaintOverlay(painter);
}

void VideoWidget::PaintOverlay(QPainter& painter) {
    // Called with m_lock held.
    for (const VideoStrip& strip : m_strips) {
        painter.fillRect(strip.rect, QColor(31, 32, 34));
        // Icon offsets count from the strip's left edge, so moving a strip moves its icons with
        // it.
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
        // A missing loader or a failed load is cached as a null image too, which draws nothing and
        // is not asked for again. The loader must therefore be set before the first strip with
        // icons is painted.
        QImage image = m_iconLoader ? m_iconLoader(bitmap) : QImage();
        it = m_icons.emplace(bitmap, std::move(image)).first;
    }
    return it->second;
}

void VideoWidget::SetStrips(std::vector<VideoStrip> strips) {
    {
        std::lock_guard<std::mutex> lock(m_lock);
        // Unchanged strips cause no repaint, so a caller may set them repeatedly at little cost.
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
        // An earlier break on the same rectangle is replaced, so the text is never drawn twice and
        // the newest font size holds.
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
                      // Rectangles must match exactly: a window that moved or changed size in the
                      // new layout loses its break.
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
    // The whole widget is repainted because the old band must vanish as well, and its 3-pixel pen
    // reaches outside the rectangle.
    update();
}

std::optional<QRect> VideoWidget::RubberBand() const {
    std::lock_guard<std::mutex> lock(m_lock);
    return m_rubberBand;
}

void VideoWidget::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // Without a handler the size is not kept for later, so the owner must set one before the first
    // resize it needs.
    if (m_onResize)
        m_onResize(event->size().width(), event->size().height());
}

} // namespace orvo::mainwnd
