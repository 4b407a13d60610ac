#pragma once
/**
 * Fennick, the layout library: where each window of the split video area lies
 * and which stream it shows. It draws nothing; the program copies the port
 * records into the display library (Castrel) after every change.
 *
 * Coordinates are the video widget's client coordinates (the area given to
 * LAYOUT_SetDisplayArea). The library holds one global layout, built when it
 * is loaded; it takes no lock: the program does not make conflicting calls
 * concurrently.
 */
#include <cstdint>

#define FENNICK_API extern "C" __attribute__((visibility("default")))

/** One window port of the layout (20 bytes, exchanged with the program and Castrel). */
struct _display_port {
    uint16_t index; ///< 0 .. N-1 grid ports, N .. N+3 picture-in-picture ports
    uint16_t layer; ///< 0 grid port, 1 picture-in-picture port
    uint16_t x;     ///< left of the window in the video area's coordinates
    uint16_t y;     ///< top
    uint16_t width; ///< 0: the port is not shown on the current page
    uint16_t height;
    uint16_t channel;  ///< bound stream: channel
    uint16_t source;   ///< bound stream: 1 live, 2 playback; 0 the port is free
    uint32_t deviceId; ///< bound stream: device id
};
constexpr uint32_t kDisplayPortSize = 20;
static_assert(sizeof(_display_port) == kDisplayPortSize, "_display_port is 20 bytes");

/** Corner of a picture-in-picture port; port p has index N + p. */
enum LAYOUT_PIP_POSITION : int32_t {
    LAYOUT_PIP_TOP_LEFT = 0,
    LAYOUT_PIP_TOP_RIGHT = 1,
    LAYOUT_PIP_BOTTOM_LEFT = 2,
    LAYOUT_PIP_BOTTOM_RIGHT = 3,
};

/** Split-mode codes (columns x rows; windows when cells are merged). Other codes lay nothing out.
 */
enum LayoutSplitMode : uint32_t {
    LAYOUT_SPLIT_1 = 0x10000,          ///< 1 x 1
    LAYOUT_SPLIT_4 = 0x20000,          ///< 2 x 2
    LAYOUT_SPLIT_6 = 0x40000,          ///< 3 x 2
    LAYOUT_SPLIT_6B = 0x40001,         ///< 3 x 2
    LAYOUT_SPLIT_6_MERGED = 0x80000,   ///< 3 x 3, a 2 x 2 window at cell 0: 6 windows
    LAYOUT_SPLIT_9 = 0x80001,          ///< 3 x 3
    LAYOUT_SPLIT_8_MERGED = 0x100000,  ///< 4 x 4, a 3 x 3 window at cell 0: 8 windows
    LAYOUT_SPLIT_13_MERGED = 0x100001, ///< 4 x 4, a 2 x 2 window at cell 5: 13 windows
    LAYOUT_SPLIT_16 = 0x100002,        ///< 4 x 4
    LAYOUT_SPLIT_24 = 0x200000,        ///< 6 x 4 (also 0x200001)
    LAYOUT_SPLIT_25 = 0x400000,        ///< 5 x 5 (also 0x400001, 0x400002, 0x400004)
    LAYOUT_SPLIT_36 = 0x800000,        ///< 6 x 6 (also 0x800001 .. 0x800003)
    LAYOUT_SPLIT_49 = 0x1000000,       ///< 7 x 7
    LAYOUT_SPLIT_64 = 0x2000000,       ///< 8 x 8
};

/** Bind results. */
enum : int32_t {
    LAYOUT_BIND_OK = 0,
    LAYOUT_BIND_STREAM_BOUND = 1, ///< the stream is already bound to a port
    LAYOUT_BIND_PORT_BUSY = 2,    ///< the port already has a source
    LAYOUT_BIND_BAD_PORT = 3,     ///< no such port (also a position outside 0..3)
};

/** Allocates N + 32 grid records and the 4 picture-in-picture records; false when it cannot. */
FENNICK_API bool LAYOUT_Init(uint16_t portCount);
/** Frees the records; split mode back to 0x10000. */
FENNICK_API void LAYOUT_Cleanup();
/** Stores the video area, lays the page out again and sets the picture-in-picture corners. */
FENNICK_API void LAYOUT_SetDisplayArea(uint16_t x, uint16_t y, uint16_t width, uint16_t height);
/**
 * Chooses mode and page, then lays the page out. A new mode shows `value` as first port;
 * the same mode with pageStep: value 0 next page, other values previous page (both wrap);
 * the same mode without pageStep: `value` becomes the first port.
 */
FENNICK_API void LAYOUT_SetSplitMode(uint32_t mode, bool pageStep, uint32_t value);
/** Copies min(capacity, N + 4) records (grid 0..N-1, then picture-in-picture); null -> 0. */
FENNICK_API int32_t LAYOUT_GetLayoutInfo(_display_port* buffer, int32_t capacity);
/** Index of the first grid port with x < px <= x + width and y < py <= y + height, or -1. */
FENNICK_API int32_t LAYOUT_GetHitPort(uint16_t x, uint16_t y, _display_port* out);
/** Binds a stream to grid port `port` (< N) or picture-in-picture port - N (< N + 4). */
FENNICK_API int32_t LAYOUT_BindPortVideoStream(uint16_t port, int32_t deviceId, int16_t channel,
                                               int16_t source);
FENNICK_API int32_t LAYOUT_BindPIPVideoStream(LAYOUT_PIP_POSITION position, int32_t deviceId,
                                              int16_t channel, int16_t source);
/** Frees the first port (grid first, then picture-in-picture) that shows this stream. */
FENNICK_API void LAYOUT_UnbindVideoStream(int32_t deviceId, int16_t channel, int16_t source);
/** 0xFFFF frees every port; < N a grid port; N .. N+3 a picture-in-picture port. */
FENNICK_API void LAYOUT_UnbindPort(uint16_t port);
FENNICK_API void LAYOUT_UnbindPIPPort(LAYOUT_PIP_POSITION position);
/** Does nothing; kept for callers of the interface. */
FENNICK_API void LAYOUT_CombinePort(uint16_t a, uint16_t b, uint16_t c);
