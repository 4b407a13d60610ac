/*
 * Answers Win32-style calls from Qt and the window registry. PeekMessage first lets Qt deliver its
 * pending events through a filter that catches input, picks the first match and posts the rest
 * back, then falls back to the registry's posted messages. SendMessage calls the window directly
 * on the GUI thread and goes through the registry's queue from other threads. The cursor clip
 * lives in the shared input state, which ClipCursor sets and ClampToClip applies.
 */
#include "WinApi.h"

#include <vector>

#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QWidget>

#include "CWnd.h"
#include "InputState.h"
#include "ScreenMetrics.h"
#include "WindowRegistry.h"

namespace platform::ui::detail {

// The state is built on first use, so callers in other source files do not depend on the order of
// static initialization.
InputState& Input() {
    static InputState state;
    return state;
}

// Right and bottom lie outside the clip, so a clip from 100 to 200 limits x to 100..199. An empty
// clip is skipped: its upper bound would fall below its lower one, which std::clamp does not
// allow.
CPoint ClampToClip(CPoint p) {
    const auto& clip = Input().clip;
    if (!clip || clip->IsRectEmpty())
        return p;
    return {std::clamp(p.x, clip->left, clip->right - 1),
            std::clamp(p.y, clip->top, clip->bottom - 1)};
}

} // namespace platform::ui::detail

using platform::ui::WindowRegistry;
using platform::ui::detail::Input;

int GetSystemMetrics(int index) {
    using platform::ui::detail::kCaption;
    using platform::ui::detail::kFrame;
    switch (index) {
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kFrame;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXVSCROLL:
    case SM_CYHSCROLL:
        return platform::ui::kScrollBarSize;
    case SM_CXDRAG:
    case SM_CYDRAG:
        return 4;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
        // An override wins over the real screen; with neither an override nor a primary screen the
        // size is 1280 by 1024.
        if (const auto size = platform::ui::ScreenSizeOverride())
            return index == SM_CXSCREEN ? size->cx : size->cy;
        QScreen* s = QGuiApplication::primaryScreen();
        const QRect g = s ? s->geometry() : QRect(0, 0, 1280, 1024);
        return index == SM_CXSCREEN ? g.width() : g.height();
    }
    default:
        return 0;
    }
}

COLORREF GetSysColor(int index) {
    switch (index) {
    case COLOR_HIGHLIGHT:
        return RGB(0, 120, 215);
    case COLOR_HIGHLIGHTTEXT:
        return RGB(255, 255, 255);
    case COLOR_WINDOW:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
        return RGB(0, 0, 0);
    case COLOR_BTNFACE:
        return RGB(240, 240, 240);
    default:
        return RGB(0, 0, 0);
    }
}

BOOL PostMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // TRUE means the message was queued, not that a window has handled it.
    return WindowRegistry::Post(hwnd, message, wParam, lParam) ? TRUE : FALSE;
}

LRESULT SendMessage(HWND hwnd, UINT message, WPARAM wParam, LPARAM lParam) {
    // The GUI thread calls the window at once, since waiting for a queue that it must empty itself
    // would block it. A handle without a window gives 0.
    if (platform::ui::IsGuiThread()) {
        CWnd* w = WindowRegistry::Find(hwnd);
        return w ? w->SendMessage(message, wParam, lParam) : 0;
    }
    return WindowRegistry::SendFromWorker(hwnd, message, wParam, lParam);
}

namespace {

bool InRange(UINT message, UINT filterMin, UINT filterMax) {
    return (filterMin == 0 && filterMax == 0) || (message >= filterMin && message <= filterMax);
}

// Tells whether the filter touches the key or mouse range at all. A filter of just WM_TIMER
// (0x0113) misses both 0x0100..0x0109 and 0x0200..0x020E, so PeekMessage then leaves Qt's events
// alone.
bool RangeHasInput(UINT filterMin, UINT filterMax) {
    auto overlaps = [&](UINT lo, UINT hi) {
        return (filterMin == 0 && filterMax == 0) || (filterMin <= hi && filterMax >= lo);
    };
    return overlaps(WM_KEYFIRST, WM_KEYLAST) || overlaps(WM_MOUSEFIRST, WM_MOUSELAST);
}

/** The window message a Qt input event stands for (0: not input). */
UINT InputMessage(const QEvent* e) {
    switch (e->type()) {
    case QEvent::KeyPress:
        return WM_KEYDOWN;
    case QEvent::KeyRelease:
        return WM_KEYUP;
    case QEvent::MouseMove:
        return WM_MOUSEMOVE;
    case QEvent::Wheel:
        return WM_MOUSEWHEEL;
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        const auto* m = static_cast<const QMouseEvent*>(e);
        const bool right = m->button() == Qt::RightButton;
        if (e->type() == QEvent::MouseButtonPress)
            return right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        if (e->type() == QEvent::MouseButtonRelease)
            return right ? WM_RBUTTONUP : WM_LBUTTONUP;
        return right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
    }
    default:
        return 0;
    }
}

// Input often reaches a child object that has no handle of its own, so the search climbs the
// parents to the nearest one with a positive id; null if there is none.
HWND WindowOfObject(QObject* o) {
    for (; o; o = o->parent()) {
        const QVariant v = o->property("orvoHwnd");
        if (v.isValid() && v.toInt() > 0)
            return IdToHwnd(v.toInt());
    }
    return nullptr;
}

/** Takes every keyboard and mouse event Qt has queued, in order, without delivering it. */
class InputCatcher : public QObject {
public:
    struct Caught {
        QObject* receiver;
        QEvent* event; // owned (a clone)
    };
    std::vector<Caught> caught;
    bool eventFilter(QObject* receiver, QEvent* e) override {
        if (InputMessage(e) == 0)
            return false;
        // Qt keeps ownership of the event it is delivering, so a clone is stored; returning true
        // then stops the delivery.
        caught.push_back({receiver, e->clone()});
        return true;
    }
};

bool TakeQueuedInput(HWND hwnd, UINT filterMin, UINT filterMax, bool remove, MSG* out) {
    InputCatcher catcher;
    // Running Qt's events would also trigger the dispatcher, so delivery of posted messages and
    // timers is held until the filter is gone. Events that are not input still reach their
    // receivers here.
    WindowRegistry::HoldDelivery();
    qApp->installEventFilter(&catcher);
    QCoreApplication::sendPostedEvents();
    QCoreApplication::processEvents(QEventLoop::AllEvents);
    qApp->removeEventFilter(&catcher);
    WindowRegistry::ReleaseDelivery();
    bool found = false;
    for (InputCatcher::Caught& c : catcher.caught) {
        const UINT message = InputMessage(c.event);
        const HWND target = WindowOfObject(c.receiver);
        const bool matches =
            !found && InRange(message, filterMin, filterMax) && (!hwnd || target == hwnd);
        if (matches) {
            found = true;
            MSG m{target, message, 0, 0, CWnd::LastMessagePos()};
            if (c.event->type() == QEvent::KeyPress || c.event->type() == QEvent::KeyRelease)
                m.wParam = static_cast<WPARAM>(static_cast<QKeyEvent*>(c.event)->key());
            if (out)
                *out = m;
            if (remove) {
                // A removed event is deleted here because it is not posted again; postEvent takes
                // ownership of the other clones, including a match that was only peeked at.
                delete c.event;
                continue;
            }
        }
        // Everything else waits in the queue again, in its order.
        QCoreApplication::postEvent(c.receiver, c.event);
    }
    return found;
}

} // namespace

BOOL PeekMessage(MSG* msg, HWND hwnd, UINT filterMin, UINT filterMax, UINT removeMsg) {
    if (!platform::ui::IsGuiThread())
        return FALSE;
    const bool remove = (removeMsg & PM_REMOVE) != 0;
    if (RangeHasInput(filterMin, filterMax) &&
        TakeQueuedInput(hwnd, filterMin, filterMax, remove, msg))
        return TRUE;
    return WindowRegistry::TakePosted(hwnd, filterMin, filterMax, remove, msg) ? TRUE : FALSE;
}

BOOL ClipCursor(const RECT* rect) {
    auto& clip = Input().clip;
    if (!rect) {
        clip.reset();
        return TRUE;
    }
    CRect r = *rect;
    // Swapped edges are put in order first: left 200 and right 100 become 100..200.
    r.NormalizeRect();
    clip = r;
    // Bring a real pointer that is outside into the rectangle.
    if (QGuiApplication::platformName() != "offscreen") {
        const QPoint now = QCursor::pos();
        const CPoint inside = platform::ui::detail::ClampToClip({now.x(), now.y()});
        if (inside.x != now.x() || inside.y != now.y())
            QCursor::setPos(inside.x, inside.y);
    }
    return TRUE;
}

BOOL GetClipCursor(RECT* rect) {
    if (!rect)
        return FALSE;
    const auto& clip = Input().clip;
    *rect =
        clip ? *clip : CRect(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    return TRUE;
}
