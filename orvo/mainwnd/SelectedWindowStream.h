#pragma once
/**
 * The stream of the program's selected video window, as the PTZ sheet's
 * pages aim their commands: the window from CSelectedWindow, its port record
 * from the layout (128 grid records). A free window keeps the device id and
 * channel of its last stream, so only the source tells whether it shows one.
 * GUI thread (the layout is kept by the GUI and the live workers).
 */
#include <cstdint>
#include <optional>

/** A device channel as the pages hold it. */
struct SheetStream {
    uint32_t device = 0;  ///< device node id
    uint32_t channel = 0; ///< channel number within the device, 0-based
    bool operator==(const SheetStream&) const = default;
};

struct SelectedWindow {
    int32_t window = -1;               ///< -1: no window selected
    std::optional<SheetStream> stream; ///< empty: the window shows no stream
};

SelectedWindow SelectedWindowStream();
