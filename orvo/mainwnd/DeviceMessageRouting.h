#pragma once
/**
 * The routing of one device message into the video windows' status words,
 * lines of the log and event panes, rows of the alarm log and the disk tip.
 * Pure functions over plain data (the grid ports, the two word arrays, the
 * device found by the login id); any thread, though the main window runs
 * them on the GUI thread, one message after another in arrival order.
 *
 * Alarms (command 0): a window showing no stream has both words cleared. A
 * recorder's windows take bits 0 to 2 from the records that concern them
 * (the window's channel is the record's, or an alarm input's number is);
 * a camera's from its one start or stop record. A changed bit gives one line
 * and one alarm row; a camera's stop of an alarm not shown gives its stop
 * line and row at once. Record states (command 1): bits 4 to 7 from the
 * records of the window's channel, a changed bit one event-pane line. Disk
 * (command 5): a disk error gives a log-pane line and a row; both states ask
 * for the device's tip.
 *
 * Only the types the devices define are read: 0 to 2, and 10 to 12 for a
 * camera's stops; any other type is ignored (3 would be the sound bit, and
 * large values are no bit at all). A message of a login id that names no
 * device only clears the empty windows.
 */
#include <fennick/Fennick.h>

#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "DeviceMessage.h"

/** The device a message's login id names (0: none) and whether it is a camera. */
struct DeviceMessageTarget {
    uint32_t deviceId = 0;
    bool camera = false;
};

enum class PaneId { Log, Event };

/** The type column of a camera's PIR line: the literal "PIR", not a text id. */
constexpr int kPirTypeColumn = -1;

/** One line to write, in text ids; the main window fills in the names. */
struct RoutedLine {
    PaneId pane = PaneId::Log;
    int category = 0;   ///< the pane's filter, 1 to 4
    int typeTextId = 0; ///< type column, or kPirTypeColumn
    int textId = 0;     ///< line text after the prefix; for a disk line its "[%s]..." format
    int channel = -1;   ///< the window's channel number; -1 for a disk line
    int logMinor = 0;   ///< the alarm row's minor type; 0 writes no row
    bool operator==(const RoutedLine&) const = default;
};

struct DeviceMessageRoute {
    std::vector<RoutedLine> lines;
    /** Post WM_REDRAW_WINDOW_STATUS (never while a playback runs). */
    bool redraw = false;
    /** A disk message: show the device's tip with this mode and line. */
    bool tip = false;
    uint32_t tipMode = 0;
    int tipTextId = 0;
};

/**
 * Routes one message. ports: the grid ports (their index names the window,
 * below words.size()); words and previous: WindowStatusWord and
 * WindowStatusWordPrevious, changed in place.
 */
DeviceMessageRoute RouteDeviceMessage(const DeviceMessage& message,
                                      const DeviceMessageTarget& target,
                                      std::span<const _display_port> ports,
                                      std::span<uint32_t> words, std::span<uint32_t> previous,
                                      bool playbackActive);

/** The names a line is filled with: the device's and its channels' by number. */
struct DeviceNames {
    std::string device;
    std::vector<std::string> channels;
};

/** A line with its texts: type column, device, channel, the line. */
struct PaneLine {
    PaneId pane = PaneId::Log;
    int category = 0;
    std::string type, device, channel, text;
    int logMinor = 0;
    bool operator==(const PaneLine&) const = default;
};

using TextById = std::function<std::string(int)>;

/** "%s[%s] %s[%s]: " of 903, the device name, 583 and the channel name, then
 *  the line's text; a disk line is its format with the device name. */
PaneLine FormatRoutedLine(const RoutedLine& line, const DeviceNames& names, const TextById& text);
/** The first "%s" of format replaced by value; the rest stays as it is
 *  (never a printf format: the language table's texts are data). */
std::string FillFirst(const std::string& format, const std::string& value);
