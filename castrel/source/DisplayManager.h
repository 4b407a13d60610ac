#pragma once
/**
 * The display manager behind the DISPLAY_ exports: ports of the layout with
 * their picture format, latest picture and on-screen texts, composed into a
 * framebuffer of the video window's size and handed to the window's presenter.
 *
 * One lock (m_lock) guards the ports and the framebuffer. A picture handed
 * to VideoOut or VideoOutPlanar is kept for redraws outside the lock (a copy,
 * or the caller's reference to its planes); then it is converted and scaled
 * straight from the caller's buffer or planes into the port's rectangle of
 * the framebuffer and presented. No port keeps a scaled copy: a redraw scales
 * the kept picture again. A port that was stopped, reformatted or dropped
 * meanwhile discards the picture.
 *
 * Drawing a picture is the long part, so a port that no other started port
 * overlaps and that shows no text is drawn with the lock released (counted in
 * m_drawsOutside, its port marked `drawing`): its rectangle is then its own.
 * What writes elsewhere in the framebuffer, resizes it, changes the layout or
 * reads the whole of it (layout, refresh, highlight, paint) first waits, under
 * the lock, until no picture is drawn outside it; pictures arriving meanwhile
 * are drawn under the lock. A picture drawn under the lock over a port being
 * drawn outside it waits for that draw first. A presenter is called under the lock and reads the
 * changed rectangle, which nothing writes until it returns.
 * Every member may be called from any thread.
 */
#include <castrel/Castrel.h>

#include "Image.h"
#include "OsdTextPainter.h"
#include "PictureScaler.h"
#include "ZoomController.h"

#include <os/HandleTable.h>

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

namespace castrel {

class DisplayManager {
public:
    static constexpr int32_t kMaxPorts = 4096;
    static constexpr size_t kMaxTexts = 16; // per port

    DisplayManager();
    ~DisplayManager();
    DisplayManager(const DisplayManager&) = delete;
    DisplayManager& operator=(const DisplayManager&) = delete;

    DISPLAY_WINDOW RegisterWindow(DISPLAY_PresentFn present, void* context, int32_t width,
                                  int32_t height);
    int32_t SetWindowSize(DISPLAY_WINDOW window, int32_t width, int32_t height);
    void UnregisterWindow(DISPLAY_WINDOW window);
    /** Calls paint with the framebuffer under the lock when window is the one drawn into. */
    int32_t PaintWindow(DISPLAY_WINDOW window, DISPLAY_PaintFn paint, void* context);

    int32_t Init(DISPLAY_WINDOW window, int32_t portCount);
    void Quit();
    void SetDisplayPort(const _display_port* records, int32_t count);
    void Start(int32_t deviceId, int32_t channel, int32_t source);
    void Stop(int32_t deviceId, int32_t channel, int32_t source);
    int32_t SetVideoInfo(uint32_t deviceId, uint16_t channel, uint16_t source,
                         const DISPLAY_VIDEO_FORMAT& format);
    void VideoOut(uint32_t deviceId, uint16_t channel, uint16_t source, const uint8_t* picture,
                  int32_t length);
    void VideoOutPlanar(uint32_t deviceId, uint16_t channel, uint16_t source,
                        const DISPLAY_PLANAR_PICTURE* picture);
    void Refresh();
    void HighLightWindow(int32_t port);
    int32_t TextOut(int32_t deviceId, int32_t channel, int32_t source, int16_t x, int16_t y,
                    const char* text);

    void SetZoomFlag(bool on) { m_zoom.SetFlag(on); }
    void Zoom(int32_t x1, int32_t y1, int32_t x2, int32_t y2) { m_zoom.Zoom(x1, y1, x2, y2); }
    void Move(int32_t dx, int32_t dy) { m_zoom.Move(dx, dy); }

    /** For tests: the stored texts of the stream's first port. */
    std::vector<OsdTextItem> TextsOf(uint32_t deviceId, uint16_t channel, uint16_t source) const;
    ZoomController::State ZoomState() const { return m_zoom.Snapshot(); }

private:
    struct Window;
    struct KeptPicture;
    struct PortState;
    struct Record {
        _display_port port{};
        std::shared_ptr<PortState> state; // shared when a relayout moves the stream
    };
    struct Key {
        uint32_t deviceId;
        int64_t channel;
        int64_t source;
    };

    struct Incoming {
        std::shared_ptr<PortState> st;
        uint64_t generation = 0;
        DISPLAY_VIDEO_FORMAT format{};
        std::shared_ptr<KeptPicture> kept;
    };
    /** A picture to draw: packed bytes of the port's format, or planes. */
    struct PictureRef {
        const uint8_t* bytes = nullptr;
        const PlanarView* planes = nullptr;
        bool Empty() const { return !bytes && !planes; }
    };

    int32_t FindRecord(const Key& key) const;
    bool BeginPicture(const Key& key, Incoming* in);
    void FinishPicture(std::unique_lock<std::mutex>& lock, const Key& key, Incoming& in,
                       const PictureRef& fresh);
    /** Under the lock: the port's picture can be drawn with the lock released. */
    bool DrawsAlone(int32_t index, const Rect& dest) const;
    /** Under the lock: a port whose rectangle meets the port's is being drawn outside it. */
    bool OverlapsADraw(int32_t index) const;
    /** Under the lock: waits (releasing it) until ready() holds. */
    template <typename Ready> void WaitFor(std::unique_lock<std::mutex>& lock, Ready ready);
    /** Under the lock: waits until no picture is being drawn outside it. */
    void WaitForDrawsOutside(std::unique_lock<std::mutex>& lock);
    void ReleaseAll();
    void SyncWindowSize();
    void SyncZoomSource();
    static Rect DestRect(const _display_port& p);
    /** Scales the picture into the framebuffer at dest: under the lock, or in a port drawn alone.
     */
    void DrawPicture(const PictureRef& picture, const DISPLAY_VIDEO_FORMAT& format,
                     const Rect& dest, const Rect& source);
    const Image* ScaledText(PortState& st, const Rect& dest);
    /** Draws the port's picture (fresh, else the kept one) and texts; true: drew. */
    bool DrawPort(const Record& r, const Rect& dest, const Rect& source, const PictureRef& fresh);
    void RedrawPort(int32_t index, const Rect& source, const PictureRef& fresh);
    void DrawFrames();
    void Present(const Rect& changed);
    void ResetTextSurface(PortState& st, int32_t width, int32_t height);
    void RedrawTexts(PortState& st);

    mutable std::mutex m_lock;
    std::condition_variable m_drawn; // a picture drawn outside the lock was counted back in
    int32_t m_drawsOutside = 0;      // pictures being drawn outside the lock
    int32_t m_waiters = 0;           // callers waiting on m_drawn
    int32_t m_holdingOff = 0;        // of them, those waiting for every draw outside the lock
    platform::os::HandleTable<Window> m_windows;
    std::shared_ptr<Window> m_window; // the window of DISPLAY_Init
    Image m_frame;                    // the framebuffer
    std::vector<Record> m_records;
    int32_t m_highlighted = -1;
    bool m_ready = false;
    ZoomController m_zoom;
};

} // namespace castrel
