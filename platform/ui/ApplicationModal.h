#pragma once
/**
 * Application-modal input for one window (the lock screen): while a scope
 * lives, no other window of the program takes operator input. Refused are the
 * mouse, the keys, the wheel, touch and tablet input, context menus, drops and
 * the window manager's close, for every window that existed when the scope
 * began (the main window, its views and pop-ups) and for modeless windows that
 * open later (alarm tips). The window itself, what it opens (its drop-down
 * lists and menus) and modal windows opened after it (its own message boxes,
 * which must be answerable for the window to go on) take input as usual.
 *
 * Only input is refused: timers, posted messages, painting, device callbacks
 * and workers go on everywhere. This holds also for input that reaches a
 * widget without the window system (synthesised events), which Qt's own modal
 * blocking lets through. GUI thread only; scopes may nest.
 */
#include <memory>

class CWnd;
class QWidget;

namespace platform::ui {

class ApplicationModalScope {
public:
    /** Starts refusing input to every window but window (which must have its widget). */
    explicit ApplicationModalScope(CWnd* window);
    ~ApplicationModalScope();
    ApplicationModalScope(const ApplicationModalScope&) = delete;
    ApplicationModalScope& operator=(const ApplicationModalScope&) = delete;

    /** True when this scope refuses operator input to the window of widget. */
    bool RefusesInputTo(QWidget* widget) const;
    /** The same for a window of the layer. */
    bool RefusesInputTo(const CWnd* window) const;

private:
    class Filter;
    std::unique_ptr<Filter> m_filter;
};

} // namespace platform::ui
