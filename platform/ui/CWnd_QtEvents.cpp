// CWnd: the translation of Qt events into window messages, and capture, focus and cursor.
#include <QApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>
#include <QWidget>

#include <cstdio>
#include <set>

#include "CWnd.h"
#include "HostWidget.h"
#include "InputState.h"
#include "Resources.h"
#include "UiLog.h"

using platform::ui::detail::ClampToClip;
using platform::ui::detail::Input;

namespace {

// Gives the Windows key code for a Qt key, or 0 for one without a translation. QtKeyPress skips
// the PreTranslateMessage round for 0.
UINT TranslateKey(int key) {
    switch (key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Tab:
    // Qt reports Shift+Tab as a key of its own; Windows sees Tab with Shift held.
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Space:
        return VK_SPACE;
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
        return VK_MENU;
    default:
        // Both sets number the function keys in sequence: Key_F4 is three past Key_F1 and gives
        // VK_F1 + 3, which is VK_F4.
        if (key >= Qt::Key_F1 && key <= Qt::Key_F12)
            return static_cast<UINT>(VK_F1 + (key - Qt::Key_F1));
        // Qt and Windows both use the ASCII codes of digits and capital letters here.
        if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
            return static_cast<UINT>(key);
        return 0;
    }
}

// Qt's buttons() is the state after the event, so a press includes its own button and a release no
// longer does.
UINT MouseKeys(Qt::MouseButtons buttons, Qt::KeyboardModifiers mods) {
    UINT k = 0;
    if (buttons & Qt::LeftButton)
        k |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        k |= MK_RBUTTON;
    if (mods & Qt::ShiftModifier)
        k |= MK_SHIFT;
    if (mods & Qt::ControlModifier)
        k |= MK_CONTROL;
    return k;
}

/** The character a key types as WM_CHAR sees it (0: none; Delete types nothing on Windows). */
UINT TypedChar(const QKeyEvent* ke) {
    if (ke->modifiers() & Qt::AltModifier)
        return 0;
    const QString t = ke->text();
    if (t.isEmpty())
        return 0;
    // Read as UCS-4, so a character stored as a surrogate pair arrives as one value; later
    // characters of the text are ignored.
    const char32_t c = t.toUcs4().value(0);
    return c == 0x7F ? 0 : static_cast<UINT>(c);
}

/** lParam of key messages: repeat count in the low word, bit 30 when the key was down. */
LPARAM KeyLParam(const QKeyEvent* ke, bool release) {
    uint32_t flags = 0;
    if (ke->isAutoRepeat())
        flags |= 1u << 14; // bit 30 of lParam
    if (release)
        flags |= (1u << 14) | (1u << 15); // previous state down, transition up
    // The flags form the high word, so bit 14 here is bit 30 of the result. A release has the high
    // word 0xC000, a repeated press 0x4000, a first press 0.
    return MAKELPARAM(1, static_cast<int>(flags));
}

// The flag known tells a real request for the arrow from the arrow used as a fallback.
Qt::CursorShape StandardCursor(int id, bool* known) {
    *known = true;
    switch (id) {
    case IDC_ARROW:
        return Qt::ArrowCursor;
    case IDC_HAND:
        return Qt::PointingHandCursor;
    case IDC_IBEAM:
        return Qt::IBeamCursor;
    case IDC_WAIT:
        return Qt::WaitCursor;
    case IDC_CROSS:
        return Qt::CrossCursor;
    case IDC_SIZEALL:
        return Qt::SizeAllCursor;
    case IDC_NO:
        return Qt::ForbiddenCursor;
    default:
        *known = false;
        return Qt::ArrowCursor;
    }
}

// Climbs the parents because Qt's focus may sit on an inner widget that carries no window id.
HWND HwndOfWidget(QWidget* w) {
    for (; w; w = w->parentWidget()) {
        const int id = w->property("orvoHwnd").toInt();
        if (id > 0)
            return IdToHwnd(id);
    }
    return nullptr;
}

} // namespace

// Lets the owner's message handlers decide first whether a scroll viewport gets a mouse event. The
// default function passed on only notes that it was called; the viewport's own handling follows
// when the filter returns false. If no default processing was reached, true stops the event.
bool platform::ui::ViewportForwarder::eventFilter(QObject*, QEvent* e) {
    switch (e->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        CWnd* owner = m_link->m_owner;
        if (!owner)
            return false;
        bool runDefault = false;
        const std::function<bool()> dflt = [&runDefault] {
            runDefault = true;
            return true;
        };
        owner->HandleQtEvent(e, dflt);
        return !runDefault; // false: the viewport handles it as well
    }
    default:
        return false;
    }
}

// Entry point for the widget's Qt events. Each kind goes to a Qt... method that sends the matching
// window messages, with qtDefault standing for Qt's normal handling; most of them hand it to
// DispatchWithQtDefault, so it runs when the message reaches DefWindowProc. Before a handle
// exists, and for other event kinds, Qt handles the event alone.
bool CWnd::HandleQtEvent(QEvent* event, const std::function<bool()>& qtDefault) {
    if (!m_hWnd)
        return qtDefault();
    switch (event->type()) {
    case QEvent::Paint:
        return QtPaint(qtDefault);
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
        return QtMouse(static_cast<QMouseEvent*>(event), qtDefault);
    case QEvent::Wheel:
        return QtWheel(event);
    case QEvent::Leave:
        return QtLeave(qtDefault);
    case QEvent::KeyPress:
        return QtKeyPress(static_cast<QKeyEvent*>(event), qtDefault);
    case QEvent::KeyRelease:
        return QtKeyRelease(static_cast<QKeyEvent*>(event), qtDefault);
    case QEvent::FocusIn:
    case QEvent::FocusOut:
        return QtFocus(event->type() == QEvent::FocusIn, qtDefault);
    case QEvent::Resize:
        return QtResize(qtDefault);
    case QEvent::Move:
        return QtMove(qtDefault);
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate:
        return QtActivate(event->type() == QEvent::WindowActivate, qtDefault);
    case QEvent::Close:
        // The window manager's close: the system close command.
        event->ignore();
        // With the event ignored Qt does not close the widget itself; the window goes away if the
        // command leads on to WM_CLOSE and DestroyWindow.
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    default:
        return qtDefault();
    }
}

// A window that does not draw itself leaves painting to Qt. Otherwise the messages update the
// retained image first, and the painter is opened on the widget after the handlers are done.
bool CWnd::QtPaint(const std::function<bool()>& qtDefault) {
    if (!DrawsItself())
        return qtDefault();
    PaintIfInvalid();
    if (!m_surface || !m_widget)
        return true;
    QPainter p(m_widget);
    p.drawImage(0, 0, *m_surface);
    return true;
}

// Turns a Qt mouse event into client or frame messages. Running drags of the window or of a scroll
// thumb take the event first; then the target is chosen, the capture window before this one, and a
// hit test decides between client and frame messages. Handlers may destroy the target at several
// points, hence the repeated handle lookups.
bool CWnd::QtMouse(QMouseEvent* me, const std::function<bool()>& qtDefault) {
    const QEvent::Type type = me->type();
    const QPoint g = me->globalPosition().toPoint();
    const CPoint screen = ClampToClip(CPoint(g.x(), g.y()));
    // The real pointer is moved back when it has left the clip rectangle.
    if ((screen.x != g.x() || screen.y != g.y()) && QGuiApplication::platformName() != "offscreen")
        QCursor::setPos(screen.x, screen.y);
    // Stored before the first message goes out, because SendMessage stamps each message with this
    // position.
    SetLastMessagePos(screen);
    const UINT keys = MouseKeys(me->buttons(), me->modifiers());
    if (m_dragging && type == QEvent::MouseMove && (me->buttons() & Qt::LeftButton)) {
        // Pointer position less the offset stored by NcMouseDefault gives the new window corner.
        const CPoint o = screen - m_dragStart;
        SetWindowPos(nullptr, o.x, o.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
        return true;
    }
    if (m_dragging && type == QEvent::MouseButtonRelease) {
        m_dragging = false;
        return true;
    }
    // A reference, so a capture taken or released by a handler is seen by the tests further down.
    CWnd*& capture = Input().capture;
    if (m_thumb.active && (type == QEvent::MouseMove || type == QEvent::MouseButtonRelease)) {
        HandleScrollBarMouse(type == QEvent::MouseMove ? WM_MOUSEMOVE : WM_LBUTTONUP, screen);
        return true;
    }
    if (capture && capture != this && capture->m_thumb.active) {
        capture->HandleScrollBarMouse(type == QEvent::MouseMove ? WM_MOUSEMOVE : WM_LBUTTONUP,
                                      screen);
        return true;
    }
    CWnd* target = capture && capture->m_hWnd ? capture : this;
    HWND guard = target->m_hWnd;
    const bool own = target == this;
    UINT hit = HTCLIENT;
    // Under capture the hit test is skipped and the mouse counts as client input even outside the
    // window. A pressed close box is the exception, as its release must know whether it ended on
    // the box.
    if (!capture || target->m_closeBoxPressed)
        hit =
            static_cast<UINT>(target->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
    if (!FromHandle(guard))
        return true;
    const bool right = me->button() == Qt::RightButton;
    UINT base = 0;
    switch (type) {
    case QEvent::MouseMove:
        base = WM_MOUSEMOVE;
        break;
    case QEvent::MouseButtonPress:
        base = right ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
        break;
    case QEvent::MouseButtonRelease:
        base = right ? WM_RBUTTONUP : WM_LBUTTONUP;
        break;
    default:
        base = right ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
        break;
    }
    // A press on the close box ends with the release, wherever it happens.
    if (target->m_closeBoxPressed && base == WM_LBUTTONUP) {
        // Called directly, so the pressed state is ended whatever the window's message map
        // contains.
        target->NcMouseDefault(WM_NCLBUTTONUP, hit, MAKELPARAM(screen.x, screen.y));
        return true;
    }
    CWnd*& mouseWindow = Input().mouseWindow;
    // SetCursor applies to this window, so it names the target while its handlers run and is put
    // back afterwards for nested events.
    CWnd* savedMouse = mouseWindow;
    mouseWindow = target;
    // Sent before the move itself, and not under capture, so a capturing window keeps the cursor
    // it has set.
    if (base == WM_MOUSEMOVE && !capture)
        target->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(target->m_hWnd),
                            MAKELPARAM(hit, WM_MOUSEMOVE));
    if (!FromHandle(guard)) {
        mouseWindow = savedMouse;
        return true;
    }
    if (hit == HTCLIENT) {
        CPoint c = screen;
        target->ScreenToClient(&c);
        const LPARAM lp = MAKELPARAM(c.x, c.y);
        // The Qt handling belongs to the widget that received the event, so it is offered only
        // when that widget's window is also the target.
        if (own)
            DispatchWithQtDefault(base, keys, lp, qtDefault);
        else
            target->SendMessage(base, keys, lp);
    } else if (base == WM_MOUSEMOVE || base == WM_LBUTTONDOWN || base == WM_LBUTTONUP ||
               base == WM_LBUTTONDBLCLK) {
        // Frame messages follow the same sequence as client ones: WM_LBUTTONDOWN 0x201 - 0x200 +
        // 0xA0 = 0xA1, WM_NCLBUTTONDOWN. Right button events on the frame send nothing.
        const UINT nc = base - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
        target->SendMessage(nc, hit, MAKELPARAM(screen.x, screen.y));
    }
    // If the target is gone, the old value returns only where the pointer still names the target;
    // a value set in the meantime is kept.
    if (FromHandle(guard) == target)
        mouseWindow = savedMouse;
    else if (mouseWindow == target)
        mouseWindow = savedMouse;
    return true;
}

// Goes to the capture window if there is one, with the position in screen coordinates. One notch
// of 15 degrees is 120 in Qt's units, the same as WHEEL_DELTA. Qt's own wheel handling is not run.
bool CWnd::QtWheel(QEvent* event) {
    auto* we = static_cast<QWheelEvent*>(event);
    const QPoint g = we->globalPosition().toPoint();
    const int delta = we->angleDelta().y();
    CWnd* capture = Input().capture;
    CWnd* target = capture && capture->m_hWnd ? capture : this;
    target->SendMessage(WM_MOUSEWHEEL, MAKEWPARAM(MouseKeys(we->buttons(), we->modifiers()), delta),
                        MAKELPARAM(g.x(), g.y()));
    return true;
}

bool CWnd::QtLeave(const std::function<bool()>& qtDefault) {
    // The pointer left the window: both the client and the frame lose it.
    const HWND self = m_hWnd;
    m_mouseInside = false;
    SendMessage(WM_NCMOUSELEAVE);
    if (FromHandle(self) == this)
        SendMessage(WM_MOUSELEAVE);
    return FromHandle(self) == this ? qtDefault() : true;
}

// Offers the key to PreTranslateMessage from the focus window upwards, then sends it as a key
// message and, if it types something, as a character. With Alt held it becomes WM_SYSKEYDOWN and
// produces no WM_CHAR.
bool CWnd::QtKeyPress(QKeyEvent* ke, const std::function<bool()>& qtDefault) {
    const HWND self = m_hWnd;
    const UINT vk = TranslateKey(ke->key());
    const LPARAM lp = KeyLParam(ke, false);
    MSG msg{m_hWnd, WM_KEYDOWN, vk, lp, LastMessagePos()};
    if (ke->modifiers() & Qt::AltModifier) {
        msg.message = WM_SYSKEYDOWN;
        if (vk == VK_F4) {
            // Alt+F4 goes straight to the top-level window, ahead of the PreTranslateMessage
            // round.
            GetTopLevelParent()->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
            return true;
        }
    }
    // The round includes the first window that is not a child and ends there, so a dialog does not
    // pass its keys to its owner.
    for (CWnd* w = this; w && vk; w = w->m_parent) {
        if (w->PreTranslateMessage(&msg))
            return true;
        if (FromHandle(self) != this)
            return true;
        if (!(w->m_style & WS_CHILD))
            break;
    }
    // The native control acts on a typed character in WM_CHAR's default processing, and on
    // other keys (arrows, Delete, Home) in WM_KEYDOWN's.
    const UINT ch = TypedChar(ke);
    if (ch && msg.message == WM_KEYDOWN) {
        // Sent without the Qt handling, which is saved for WM_CHAR: a handler that swallows the
        // character thus also keeps it out of the native control.
        SendMessage(WM_KEYDOWN, vk, lp);
        if (FromHandle(self) == this)
            DispatchWithQtDefault(WM_CHAR, ch, lp, qtDefault);
    } else {
        DispatchWithQtDefault(msg.message, vk, lp, qtDefault);
    }
    ke->accept(); // keys go to the focus window only, never on to its parents
    return true;
}

// Releases skip PreTranslateMessage and go directly to the focus window.
bool CWnd::QtKeyRelease(QKeyEvent* ke, const std::function<bool()>& qtDefault) {
    const UINT message = (ke->modifiers() & Qt::AltModifier) ? WM_SYSKEYUP : WM_KEYUP;
    DispatchWithQtDefault(message, TranslateKey(ke->key()), KeyLParam(ke, true), qtDefault);
    ke->accept();
    return true;
}

bool CWnd::QtFocus(bool in, const std::function<bool()>& qtDefault) {
    auto& focus = Input().focus;
    if (in) {
        // The window that had the focus before, or null if this one was already recorded. A
        // FocusOut does not clear the record, which is how the old window is still known here.
        CWnd* old = focus && focus != this ? focus : nullptr;
        focus = this;
        DispatchWithQtDefault(WM_SETFOCUS, reinterpret_cast<WPARAM>(old ? old->m_hWnd : nullptr), 0,
                              qtDefault);
    } else {
        // The window about to receive the focus; null when it lies outside this program's windows
        // or is this same window.
        const HWND next = HwndOfWidget(QApplication::focusWidget());
        DispatchWithQtDefault(
            WM_KILLFOCUS, reinterpret_cast<WPARAM>(next != m_hWnd ? next : nullptr), 0, qtDefault);
    }
    return true;
}

// The order matters: Qt lays out first, then the insets and the image follow the new size, and
// WM_SIZE comes last because it reports the client size derived from those insets.
bool CWnd::QtResize(const std::function<bool()>& qtDefault) {
    qtDefault();
    RecalcFrame();
    ResizeSurface();
    m_invalid = true;
    CRect c;
    GetClientRect(&c);
    SendMessage(WM_SIZE, 0, MAKELPARAM(c.Width(), c.Height()));
    return true;
}

// WM_MOVE reports the corner of the client area, not of the window: in the parent's client
// coordinates for a child, in screen coordinates otherwise.
bool CWnd::QtMove(const std::function<bool()>& qtDefault) {
    qtDefault();
    CPoint o(0, 0);
    ClientToScreen(&o);
    if ((m_style & WS_CHILD) && m_parent)
        m_parent->ScreenToClient(&o);
    SendMessage(WM_MOVE, 0, MAKELPARAM(o.x, o.y));
    return true;
}

bool CWnd::QtActivate(bool active, const std::function<bool()>& qtDefault) {
    qtDefault();
    // Qt tells every widget of the window; the system tells only the top-level window.
    if (m_style & WS_CHILD)
        return true;
    const HWND self = m_hWnd;
    // The frame is told first, so the caption is redrawn before the WM_ACTIVATE handler runs,
    // which is skipped if the window has gone.
    SendMessage(WM_NCACTIVATE, active, 0);
    if (FromHandle(self) == this)
        SendMessage(WM_ACTIVATE, active ? WA_ACTIVE : WA_INACTIVE, 0);
    return true;
}

// ---- capture, focus, cursor ----------------------------------------------------

CWnd* CWnd::SetCapture() {
    auto& input = Input();
    CWnd* old = input.capture;
    if (old && old != this) {
        input.clip.reset(); // the window that loses the capture loses its cursor clip
        old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    }
    // Set after the message, so this window holds the capture whatever the old one's handler did.
    input.capture = this;
    // Qt can grab the mouse only for a visible widget; QtMouse redirects by the recorded capture
    // in either case.
    if (m_widget && m_widget->isVisible() && QGuiApplication::platformName() != "offscreen")
        m_widget->grabMouse();
    return old;
}

CWnd* CWnd::GetCapture() {
    return Input().capture;
}

BOOL CWnd::ReleaseCapture() {
    auto& input = Input();
    CWnd* old = input.capture;
    // Cleared before the message goes out, so a handler that asks finds no capture, and one that
    // releases again does not cause a second message.
    input.capture = nullptr;
    input.clip.reset(); // a clip lasts as long as the capture it was set under
    if (old) {
        if (old->m_widget && QWidget::mouseGrabber() == old->m_widget)
            old->m_widget->releaseMouse();
        old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

CWnd* CWnd::SetFocus() {
    auto& focus = Input().focus;
    CWnd* old = focus;
    // Recorded at once because Qt may deliver its focus event later, or not while the window is
    // inactive; GetFocus then already gives this window.
    focus = this;
    if (m_widget) {
        // With ClickFocus a later click can focus the widget as well, while Tab still passes it
        // by.
        if (m_widget->focusPolicy() == Qt::NoFocus)
            m_widget->setFocusPolicy(Qt::ClickFocus);
        m_widget->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

// A recorded window whose handle is gone counts as no focus.
CWnd* CWnd::GetFocus() {
    CWnd* focus = Input().focus;
    return focus && focus->m_hWnd ? focus : nullptr;
}

CWnd* CWnd::GetActiveWindow() {
    QWidget* w = QApplication::activeWindow();
    if (!w)
        return nullptr;
    return FromHandle(IdToHwnd(w->property("orvoHwnd").toInt()));
}

// Sets the cursor on the window whose mouse message is being handled, not on a window of the
// caller's choice. A program cursor takes precedence over a standard one with the same id.
void CWnd::SetCursor(int cursorId) {
    CWnd* w = Input().mouseWindow;
    QCursor cursor;
    if (platform::ui::HasResourceCursor(static_cast<UINT>(cursorId))) {
        cursor = platform::ui::LoadResourceCursor(static_cast<UINT>(cursorId));
    } else {
        bool known = false;
        cursor = QCursor(StandardCursor(cursorId, &known));
        static std::set<int> reported;
        // The set remembers reported ids, so an unknown cursor is logged once and not again on
        // each mouse move.
        if (!known && reported.insert(cursorId).second)
            platform::ui::UiWarning("cursor %d is neither a program cursor nor a standard one; "
                                    "the arrow is shown",
                                    cursorId);
    }
    if (w && w->m_widget)
        w->m_widget->setCursor(cursor);
}

CPoint CWnd::LastMessagePos() {
    return Input().lastPos;
}
void CWnd::SetLastMessagePos(CPoint p) {
    Input().lastPos = p;
}

// Clamped like the positions in QtMouse, so both agree while a clip is set.
CPoint CWnd::GetCursorPos() {
    const QPoint p = QCursor::pos();
    return ClampToClip({p.x(), p.y()});
}
