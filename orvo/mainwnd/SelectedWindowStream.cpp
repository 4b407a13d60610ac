/*
 * Joins the selected window's index with the layout's port records to find the device channel that
 * window shows.
 */
#include "SelectedWindowStream.h"

#include "MainWindowData.h"
#include "orvo/engine/CLiveWorker.h"

#include <fennick/Fennick.h>

SelectedWindow SelectedWindowStream() {
    SelectedWindow out;
    out.window = CSelectedWindow::Instance().GetIndex();
    if (out.window < 0)
        return out;
    _display_port ports[kVideoWindowCount] = {};
    const int32_t n = LAYOUT_GetLayoutInfo(ports, kVideoWindowCount);
    // Records are matched by their index field, not by array position; without a match stream
    // stays empty.
    for (int32_t i = 0; i < n; ++i) {
        const _display_port& p = ports[i];
        if (p.index != out.window)
            continue;
        if (p.source != 0)
            out.stream = SheetStream{p.deviceId, p.channel};
        break;
    }
    return out;
}
