// The LAYOUT_ exports: thin calls into the library's one layout, built when
// the library is loaded.
#include "LayoutManager.h"

namespace {
// Until LAYOUT_Init succeeds the grid is empty: LAYOUT_GetLayoutInfo then returns 0,
// LAYOUT_GetHitPort returns -1 and both bind calls return LAYOUT_BIND_BAD_PORT.
fennick::LayoutManager g_layout;
}

FENNICK_API bool LAYOUT_Init(uint16_t portCount) {
    // False means the port records could not be allocated; the port count is then 0.
    return g_layout.Init(portCount);
}
FENNICK_API void LAYOUT_Cleanup() {
    g_layout.Cleanup();
}
FENNICK_API void LAYOUT_SetDisplayArea(uint16_t x, uint16_t y, uint16_t width, uint16_t height) {
    g_layout.SetDisplayArea(x, y, width, height);
}
FENNICK_API void LAYOUT_SetSplitMode(uint32_t mode, bool pageStep, uint32_t value) {
    g_layout.SetSplitMode(mode, pageStep, value);
}
FENNICK_API int32_t LAYOUT_GetLayoutInfo(_display_port* buffer, int32_t capacity) {
    return g_layout.GetLayoutInfo(buffer, capacity);
}
FENNICK_API int32_t LAYOUT_GetHitPort(uint16_t x, uint16_t y, _display_port* out) {
    return g_layout.GetHitPort(x, y, out);
}
FENNICK_API int32_t LAYOUT_BindPortVideoStream(uint16_t port, int32_t deviceId, int16_t channel,
                                               int16_t source) {
    return g_layout.BindPortVideoStream(port, deviceId, channel, source);
}
FENNICK_API int32_t LAYOUT_BindPIPVideoStream(LAYOUT_PIP_POSITION position, int32_t deviceId,
                                              int16_t channel, int16_t source) {
    // The enum goes in as a plain int32_t and is checked against 0 to 3 there, so a stray value
    // gives LAYOUT_BIND_BAD_PORT.
    return g_layout.BindPipVideoStream(position, deviceId, channel, source);
}
FENNICK_API void LAYOUT_UnbindVideoStream(int32_t deviceId, int16_t channel, int16_t source) {
    g_layout.UnbindVideoStream(deviceId, channel, source);
}
FENNICK_API void LAYOUT_UnbindPort(uint16_t port) {
    // Port 0xFFFF releases all ports; the four numbers from the port count up mean the
    // picture-in-picture ports.
    g_layout.UnbindPort(port);
}
FENNICK_API void LAYOUT_UnbindPIPPort(LAYOUT_PIP_POSITION position) {
    g_layout.UnbindPipPort(position);
}
FENNICK_API void LAYOUT_CombinePort(uint16_t, uint16_t, uint16_t) {}
