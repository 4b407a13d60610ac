#pragma once
/**
 * Castrel, the display library: draws the decoded pictures of many streams
 * into the ports of one video window, with a one-pixel frame around every grid
 * window, the highlight frame of the selected one, on-screen texts and an
 * electronic zoom.
 *
 * Castrel composes the video area into a framebuffer of its own (32-bit
 * pixels 0xFFRRGGBB, opaque, which is Qt's RGB32 as it stands; top row first,
 * the size of the video window's client area). Port rectangles (`_display_port`, from Fennick) are
 * in the video window's client coordinates, which are also framebuffer coordinates.
 *
 * Windows. The window argument of DISPLAY_Init is a handle (positive 31-bit
 * id) returned by DISPLAY_RegisterWindow: the video widget (or a test's
 * in-memory surface) registers a presenter, a function that receives the
 * framebuffer and the rectangle that changed. It is called with Castrel's lock
 * held, from whichever thread drew (decoding threads included): it must copy
 * what it needs and return quickly, and must not call DISPLAY_ functions.
 * Only the changed rectangle is stable while it runs: other ports' pictures
 * may be being drawn at the same time.
 * A widget that guards its copy with a lock of its own must not call DISPLAY_
 * functions while holding it. Coalescing the repaints is the presenter's
 * business (a Qt widget calls update()). A widget need not copy at all: its
 * paint handler draws straight from the framebuffer through
 * DISPLAY_PaintWindow, under the same lock.
 *
 * Threads. Every export may be called from any thread. One lock guards the
 * ports and the framebuffer. A picture is converted and scaled straight into
 * its port's rectangle of the framebuffer; a port that no other port overlaps
 * and that shows no text is drawn with the lock released, so that pictures of
 * many ports are drawn at once. The copy a port keeps for redraws is made
 * outside the lock. Layout changes, refreshes, the highlight and
 * DISPLAY_PaintWindow wait until no picture is being drawn.
 * The zoom exports take only a small lock of their own.
 *
 * The library builds its one display manager when it is loaded and starts no
 * thread.
 */
#include <fennick/Fennick.h>

#include <cstdint>

#define CASTREL_API extern "C" __attribute__((visibility("default")))

/** Picture format: the 40-byte layout of a Windows bitmap information header. */
struct DISPLAY_VIDEO_FORMAT {
    uint32_t biSize; ///< 40; 0 means no format
    int32_t biWidth;
    int32_t biHeight; ///< RGB: positive bottom-up rows, negative top-down
    uint16_t biPlanes;
    uint16_t biBitCount;
    uint32_t biCompression; ///< 0 RGB (24 or 32 bits), or a FOURCC (only "YUY2")
    uint32_t biSizeImage;
    int32_t biXPelsPerMeter;
    int32_t biYPelsPerMeter;
    uint32_t biClrUsed;
    uint32_t biClrImportant;
};
constexpr uint32_t kDisplayVideoFormatSize = 40;
static_assert(sizeof(DISPLAY_VIDEO_FORMAT) == kDisplayVideoFormatSize, "format is 40 bytes");

constexpr uint32_t DISPLAY_FOURCC_YUY2 = 0x32595559; // "YUY2"
/** Planar 8-bit 4:2:0: the luma plane, then the U and the V plane at half width and height. */
constexpr uint32_t DISPLAY_FOURCC_I420 = 0x30323449; // "I420"
/**
 * A planar 4:2:0 picture handed to DISPLAY_VideoOutPlanar, on a port whose
 * format is "I420" of the same width and height. Pixel (x, y) is Y[y][x],
 * U[y / 2][x / 2], V[y / 2][x / 2] for x < shownWidth and y < shownHeight, and
 * black elsewhere (a decoder's 1088-row picture shows 1080 rows).
 *
 * retain, when set, is called once (with owner) inside the call and returns a
 * token that keeps the planes readable until release(token), which Castrel
 * calls from any thread when it no longer shows the picture; the port then
 * keeps that reference for redraws instead of a copy. Without retain, or when
 * it returns null, the planes are lent for the call and Castrel copies them.
 */
struct DISPLAY_PLANAR_PICTURE {
    int32_t width;
    int32_t height;
    int32_t shownWidth;
    int32_t shownHeight;
    const uint8_t* y;
    const uint8_t* u;
    const uint8_t* v;
    int32_t yStride; ///< bytes between rows of each plane
    int32_t uStride;
    int32_t vStride;
    void* (*retain)(void* owner);
    void (*release)(void* token);
    void* owner;
};

/** Largest picture side accepted by DISPLAY_SetVideoInfo, and largest window side. */
constexpr int32_t DISPLAY_MAX_SIDE = 4096;

/** A window handle from DISPLAY_RegisterWindow; 0 is never one. */
typedef int32_t DISPLAY_WINDOW;

/** Rectangle in framebuffer pixels; right and bottom are exclusive. */
struct DISPLAY_RECT {
    int32_t left;
    int32_t top;
    int32_t right;
    int32_t bottom;
};

/**
 * Presenter of a window: `pixels` is the framebuffer (width x height, `stride`
 * pixels per row); `changed` the part that was drawn. Called under Castrel's lock.
 */
typedef void (*DISPLAY_PresentFn)(void* context, const uint32_t* pixels, int32_t stride,
                                  int32_t width, int32_t height, DISPLAY_RECT changed);

/** Painter of a window: the framebuffer as a presenter gets it. Called under Castrel's lock. */
typedef void (*DISPLAY_PaintFn)(void* context, const uint32_t* pixels, int32_t stride,
                                int32_t width, int32_t height);

/**
 * Registers a video window of width x height client pixels (1 .. DISPLAY_MAX_SIDE) and
 * its presenter. Returns the window handle, 0 on bad arguments.
 */
CASTREL_API DISPLAY_WINDOW DISPLAY_RegisterWindow(DISPLAY_PresentFn present, void* context,
                                                  int32_t width, int32_t height);
/**
 * The window's client area changed size. The framebuffer follows at the next
 * DISPLAY_SetDisplayPort or DISPLAY_Refresh. 1 ok, 0 unknown window or bad size.
 */
CASTREL_API int32_t DISPLAY_SetWindowSize(DISPLAY_WINDOW window, int32_t width, int32_t height);
/** Forgets the window; its presenter is not called again once this returns. */
CASTREL_API void DISPLAY_UnregisterWindow(DISPLAY_WINDOW window);
/**
 * Calls paint once, under Castrel's lock, with the framebuffer, when `window` is the
 * window Castrel draws into (DISPLAY_Init) and the framebuffer is not empty: 1. Else 0,
 * and paint is not called. paint must return quickly and must not call DISPLAY_ functions.
 */
CASTREL_API int32_t DISPLAY_PaintWindow(DISPLAY_WINDOW window, DISPLAY_PaintFn paint,
                                        void* context);

/** Sets up drawing of portCount ports (1 .. 4096) into the window. 1 ok, 0 failed. */
CASTREL_API int32_t DISPLAY_Init(DISPLAY_WINDOW window, int32_t portCount);
/** Releases every port and the framebuffer; back to the state before DISPLAY_Init. */
CASTREL_API void DISPLAY_Quit();
/** Takes the layout (at most the port count); ports whose stream stays bound keep their state. */
CASTREL_API void DISPLAY_SetDisplayPort(const _display_port* records, int32_t count);
/** Starts the port that shows this stream. */
CASTREL_API void DISPLAY_Start(int32_t deviceId, int32_t channel, int32_t source);
/** Stops every port that shows this stream: pictures, format and texts are released. */
CASTREL_API void DISPLAY_Stop(int32_t deviceId, int32_t channel, int32_t source);
/**
 * Gives the stream's port its picture format: "YUY2" or "I420" (even width), or RGB
 * with 24 or 32 bits. 1 ok (also when width and height are unchanged); 0 no started port, or a
 * format that cannot be shown.
 */
CASTREL_API int32_t DISPLAY_SetVideoInfo(uint32_t deviceId, uint16_t channel, uint16_t source,
                                         DISPLAY_VIDEO_FORMAT format);
/**
 * Shows one picture on the stream's port: YUY2 rows of width x 2 bytes, first row first,
 * I420 planes one after the other (rows of width, then width / 2, bytes), or a bitmap
 * of the stored RGB format. A picture shorter than its format needs
 * (length below that) is dropped. The picture is copied; the caller keeps it.
 */
CASTREL_API void DISPLAY_VideoOut(uint32_t deviceId, uint16_t channel, uint16_t source,
                                  const uint8_t* picture, int32_t length);
/**
 * Shows one planar picture on the stream's port (format "I420"): the same pixels as
 * the YUY2 picture of those planes would give. A picture of another size than the
 * port's format, or whose planes do not cover what it says it shows, is dropped.
 */
CASTREL_API void DISPLAY_VideoOutPlanar(uint32_t deviceId, uint16_t channel, uint16_t source,
                                        const DISPLAY_PLANAR_PICTURE* picture);
/** Redraws the whole window: background, every port, frames and highlight. */
CASTREL_API void DISPLAY_Refresh();
/** Draws every frame and the highlight frame of `port` (-1 or an unknown port: none). */
CASTREL_API void DISPLAY_HighLightWindow(int32_t port);
/**
 * Adds a text with a white halo to the stream's port at x, y percent of its picture.
 * A text at the same position replaces the earlier one; a port keeps at most 16 texts
 * (the oldest goes) of at most 255 bytes each. 1 done (also when no port has the
 * stream), 0 the port is not started.
 */
CASTREL_API int32_t DISPLAY_TextOut(int32_t deviceId, int32_t channel, int32_t source, int16_t x,
                                    int16_t y, const char* text);
/** Turns the electronic zoom on or off; nothing is redrawn. */
CASTREL_API void DISPLAY_SetZoomFlag(bool on);
/** Chooses the zoom rectangle in client coordinates; all zero: the whole picture. */
CASTREL_API void DISPLAY_Zoom(int32_t x1, int32_t y1, int32_t x2, int32_t y2);
/** Moves the zoomed part by client pixels, kept inside the picture. */
CASTREL_API void DISPLAY_Move(int32_t dx, int32_t dy);
