/*
 * Answers work area queries from an override when one is set, otherwise from Qt's primary screen.
 * The screen size override is only stored here, for others to read.
 */
#include "ScreenMetrics.h"

#include <QGuiApplication>
#include <QScreen>

namespace {
std::optional<CSize> g_screenOverride;
std::optional<CRect> g_workAreaOverride;
} // namespace

void platform::ui::SetScreenSizeOverride(std::optional<CSize> size) {
    g_screenOverride = size;
}

void platform::ui::SetWorkAreaOverride(std::optional<CRect> area) {
    g_workAreaOverride = area;
}

std::optional<CSize> platform::ui::ScreenSizeOverride() {
    return g_screenOverride;
}

BOOL SystemParametersInfo(UINT action, UINT, void* out, UINT) {
    if (action != SPI_GETWORKAREA || !out)
        return FALSE;
    RECT* r = static_cast<RECT*>(out);
    if (g_workAreaOverride) {
        *r = *g_workAreaOverride;
        return TRUE;
    }
    QScreen* s = QGuiApplication::primaryScreen();
    // Windows rectangles exclude their right and bottom edges, hence left + width: QRect::right()
    // would be one less.
    const QRect a = s ? s->availableGeometry() : QRect(0, 0, 1280, 1024);
    *r = CRect(a.left(), a.top(), a.left() + a.width(), a.top() + a.height());
    return TRUE;
}
