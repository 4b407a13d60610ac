// The DISPLAY_ exports: thin calls into the library's one display manager,
// built when the library is loaded.
#include "DisplayManager.h"

namespace {
// Registered windows outlive DISPLAY_Quit, which drops only the layout, the framebuffer and the
// link to the drawn window.
castrel::DisplayManager g_display;
}

CASTREL_API DISPLAY_WINDOW DISPLAY_RegisterWindow(DISPLAY_PresentFn present, void* context,
                                                  int32_t width, int32_t height) {
    return g_display.RegisterWindow(present, context, width, height);
}
// Only records the size; the framebuffer takes it at the next DISPLAY_SetDisplayPort,
// DISPLAY_Refresh or DISPLAY_Init.
CASTREL_API int32_t DISPLAY_SetWindowSize(DISPLAY_WINDOW window, int32_t width, int32_t height) {
    return g_display.SetWindowSize(window, width, height);
}
CASTREL_API void DISPLAY_UnregisterWindow(DISPLAY_WINDOW window) {
    g_display.UnregisterWindow(window);
}
// paint runs with the manager's non-recursive lock held, so it must not call back into exports
// that take it.
CASTREL_API int32_t DISPLAY_PaintWindow(DISPLAY_WINDOW window, DISPLAY_PaintFn paint,
                                        void* context) {
    return g_display.PaintWindow(window, paint, context);
}
// The previous layout is released before the arguments are checked, so a call that returns 0 still
// leaves no ports.
CASTREL_API int32_t DISPLAY_Init(DISPLAY_WINDOW window, int32_t portCount) {
    return g_display.Init(window, portCount);
}
CASTREL_API void DISPLAY_Quit() {
    g_display.Quit();
}
// Ports keep their state by stream, not by index. With 4 ports and a count of 2, the last two
// become empty.
CASTREL_API void DISPLAY_SetDisplayPort(const _display_port* records, int32_t count) {
    g_display.SetDisplayPort(records, count);
}
CASTREL_API void DISPLAY_Start(int32_t deviceId, int32_t channel, int32_t source) {
    g_display.Start(deviceId, channel, source);
}
// Also clears format and texts, so a restarted stream needs DISPLAY_SetVideoInfo before pictures
// show.
CASTREL_API void DISPLAY_Stop(int32_t deviceId, int32_t channel, int32_t source) {
    g_display.Stop(deviceId, channel, source);
}
CASTREL_API int32_t DISPLAY_SetVideoInfo(uint32_t deviceId, uint16_t channel, uint16_t source,
                                         DISPLAY_VIDEO_FORMAT format) {
    return g_display.SetVideoInfo(deviceId, channel, source, format);
}
CASTREL_API void DISPLAY_VideoOut(uint32_t deviceId, uint16_t channel, uint16_t source,
                                  const uint8_t* picture, int32_t length) {
    g_display.VideoOut(deviceId, channel, source, picture, length);
}
// Dropped unless the port's format is I420 with the same width and height.
CASTREL_API void DISPLAY_VideoOutPlanar(uint32_t deviceId, uint16_t channel, uint16_t source,
                                        const DISPLAY_PLANAR_PICTURE* picture) {
    g_display.VideoOutPlanar(deviceId, channel, source, picture);
}
CASTREL_API void DISPLAY_Refresh() {
    g_display.Refresh();
}
CASTREL_API void DISPLAY_HighLightWindow(int32_t port) {
    g_display.HighLightWindow(port);
}
// A port holds 16 texts: a 17th at a new position pushes out the oldest.
CASTREL_API int32_t DISPLAY_TextOut(int32_t deviceId, int32_t channel, int32_t source, int16_t x,
                                    int16_t y, const char* text) {
    return g_display.TextOut(deviceId, channel, source, x, y, text);
}
CASTREL_API void DISPLAY_SetZoomFlag(bool on) {
    g_display.SetZoomFlag(on);
}
// Draws nothing itself; later pictures pick up the source rectangle, while DISPLAY_Refresh shows
// whole pictures.
CASTREL_API void DISPLAY_Zoom(int32_t x1, int32_t y1, int32_t x2, int32_t y2) {
    g_display.Zoom(x1, y1, x2, y2);
}
CASTREL_API void DISPLAY_Move(int32_t dx, int32_t dy) {
    g_display.Move(dx, dy);
}
