#pragma once
/**
 * The demo's video area: a Qt widget that shows Castrel's framebuffer.
 *
 * Castrel calls Present (with its lock held, from whichever thread drew,
 * decoding threads included); it copies the changed rectangle into the
 * widget's image under m_lock and asks the GUI thread for a repaint through
 * one queued call (further presents before that repaint ride on it).
 * paintEvent draws the image. No DISPLAY_ function is called while m_lock is
 * held. Resizes are reported to the owner through the resize handler, which
 * runs on the GUI thread. The widget registers itself as a Castrel window and
 * unregisters when destroyed, so Castrel never presents to a gone widget.
 */
#include <castrel/Castrel.h>

#include <QImage>
#include <QWidget>

#include <atomic>
#include <functional>
#include <mutex>

namespace video_grid {

class VideoWidget : public QWidget {
public:
    explicit VideoWidget(QWidget* parent = nullptr);
    ~VideoWidget() override;

    /**
     * Registers this widget's presenter with Castrel for a client area of
     * width x height (GUI thread, once). Returns the window handle, 0 when refused.
     */
    DISPLAY_WINDOW RegisterWithDisplay(int32_t width, int32_t height);

    /** Called on the GUI thread with the new client size after every resize. */
    void SetResizeHandler(std::function<void(int32_t, int32_t)> handler);

    /** Number of presents so far (any thread). */
    uint64_t PresentCount() const { return m_presents.load(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static void Present(void* context, const uint32_t* pixels, int32_t stride, int32_t width,
                        int32_t height, DISPLAY_RECT changed);
    void CopyIn(const uint32_t* pixels, int32_t stride, int32_t width, int32_t height,
                DISPLAY_RECT changed);

    std::mutex m_lock; // guards m_image
    QImage m_image;
    std::atomic<bool> m_repaintPosted{false};
    std::atomic<uint64_t> m_presents{0};
    std::function<void(int32_t, int32_t)> m_onResize;
    DISPLAY_WINDOW m_window = 0;
};

} // namespace video_grid
