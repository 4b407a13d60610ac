#pragma once
/**
 * The video area (control 1051 of the main window, and the video grid demo): a Qt widget that shows
 * Castrel's framebuffer.
 *
 * Castrel calls Present (with its lock held, from whichever thread drew,
 * decoding threads included); it adds the changed rectangle to the part to
 * repaint under m_lock and asks the GUI thread for a repaint of that part
 * through one queued call (further presents before that repaint ride on it).
 * The widget keeps no copy of the picture: paintEvent draws the exposed part
 * straight from Castrel's framebuffer (its pixels are Qt's RGB32 as they
 * stand) through DISPLAY_PaintWindow, under Castrel's lock, and black where
 * Castrel has no framebuffer for this window. No DISPLAY_ function is called
 * while m_lock is held. Resizes are reported to the owner through the resize handler, which
 * runs on the GUI thread. The widget registers itself as a Castrel window and
 * unregisters when destroyed, so Castrel never presents to a gone widget.
 *
 * Above the picture the widget draws its overlay (GUI thread): the windows'
 * status strips, "Network Break" over the windows of a device gone offline
 * and the full-screen rubber band, all in the widget's (Castrel's port)
 * coordinates. A network break stays until a present from a thread other
 * than the GUI's (a decoded picture, a layout the live worker applied) covers
 * its window's centre: the GUI's own refreshes and highlights leave it.
 */
#include <castrel/Castrel.h>

#include <QImage>
#include <QRect>
#include <QRegion>
#include <QWidget>

#include <atomic>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <thread>
#include <vector>

namespace orvo::mainwnd {

/** One window's status strip: its rectangle and icons (bitmap id, x offset). */
struct VideoStrip {
    QRect rect;
    std::vector<std::pair<unsigned, int>> icons;
    bool operator==(const VideoStrip&) const = default;
};

/** "Network Break" over one window. */
struct VideoBreak {
    QRect rect;
    bool smallFont = false;
};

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

    /** Gives the strips' icons by bitmap id (GUI thread; loaded once each). */
    void SetIconLoader(std::function<QImage(unsigned)> loader) { m_iconLoader = std::move(loader); }
    /** The status strips drawn above the picture (replaces the previous ones). */
    void SetStrips(std::vector<VideoStrip> strips);
    std::vector<VideoStrip> Strips() const;
    /** Writes "Network Break" over a window until a picture covers it. */
    void AddNetworkBreak(const QRect& rect, bool smallFont);
    std::vector<VideoBreak> NetworkBreaks() const;
    /** Keeps only the breaks over these rectangles (the windows after a layout change). */
    void RetainNetworkBreaks(const std::vector<QRect>& windows);
    /** The rubber band (none: nullopt). */
    void SetRubberBand(std::optional<QRect> band);
    std::optional<QRect> RubberBand() const;

    /** Number of presents so far (any thread). */
    uint64_t PresentCount() const { return m_presents.load(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    static void Present(void* context, const uint32_t* pixels, int32_t stride, int32_t width,
                        int32_t height, DISPLAY_RECT changed);
    void NoteChanged(int32_t width, int32_t height, DISPLAY_RECT changed);
    static void PaintFramebuffer(void* context, const uint32_t* pixels, int32_t stride,
                                 int32_t width, int32_t height);

    void PaintOverlay(class QPainter& painter);
    const QImage& Icon(unsigned bitmap);

    mutable std::mutex m_lock; // guards m_dirty and m_breaks
    QRect m_dirty;             // presented since the last queued repaint
    std::vector<VideoBreak> m_breaks;
    std::vector<VideoStrip> m_strips;   // GUI thread
    std::optional<QRect> m_rubberBand;  // GUI thread
    std::map<unsigned, QImage> m_icons; // GUI thread
    std::function<QImage(unsigned)> m_iconLoader;
    const std::thread::id m_guiThread = std::this_thread::get_id();
    std::atomic<bool> m_repaintPosted{false};
    std::atomic<uint64_t> m_presents{0};
    std::function<void(int32_t, int32_t)> m_onResize;
    DISPLAY_WINDOW m_window = 0;
};

} // namespace orvo::mainwnd
