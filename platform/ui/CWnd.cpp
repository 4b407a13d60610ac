#include "CWnd.h"

#include <QApplication>
#include <QCloseEvent>
#include <QCursor>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMoveEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScreen>
#include <QThread>
#include <QTimer>
#include <QWheelEvent>

#include "CMenu.h"
#include "HostWidget.h"
#include "ModalHook.h"
#include "WindowRegistry.h"

namespace platform::ui {

namespace {

// The classic dialog frame: 3-pixel borders and a 23-pixel caption.
constexpr int kFrame = 3;
constexpr int kCaption = 23;

CWnd* g_capture = nullptr;
CWnd* g_focus = nullptr;
CWnd* g_mouseWindow = nullptr; // the window whose mouse message is being handled

UINT TranslateKey(int key) {
    switch (key) {
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Tab:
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
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_F4:
        return VK_F4;
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    default:
        if ((key >= Qt::Key_0 && key <= Qt::Key_9) || (key >= Qt::Key_A && key <= Qt::Key_Z))
            return static_cast<UINT>(key);
        return 0;
    }
}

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

Qt::CursorShape CursorShape(int id) {
    switch (id) {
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
        return Qt::ArrowCursor;
    }
}

} // namespace

int GetSystemMetrics(int index) {
    switch (index) {
    case SM_CXDLGFRAME:
    case SM_CYDLGFRAME:
        return kFrame;
    case SM_CYCAPTION:
        return kCaption;
    case SM_CXSCREEN:
    case SM_CYSCREEN: {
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

bool IsGuiThread() {
    return QCoreApplication::instance() &&
           QThread::currentThread() == QCoreApplication::instance()->thread();
}

bool ViewportForwarder::eventFilter(QObject*, QEvent* e) {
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

// ---------------------------------------------------------------------------

CWnd::CWnd() = default;

const CWnd CWnd::wndTop(HWND_TOP);
const CWnd CWnd::wndTopMost(HWND_TOPMOST);
const CWnd CWnd::wndNoTopMost(HWND_NOTOPMOST);

CWnd::CWnd(HWND marker) : m_hWnd(marker) {}

CWnd::~CWnd() {
    // Only a window this object created is destroyed (not the z-order markers).
    if (m_hWnd && HwndToId(m_hWnd) > 0)
        DestroyWindow();
}

CWnd* CWnd::FromHandle(HWND hwnd) {
    return WindowRegistry::Find(hwnd);
}

const MessageMap* CWnd::GetThisMessageMap() {
    static const MessageMap map{nullptr, {}};
    return &map;
}
const MessageMap* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

CRect CWnd::ComputeInsets() const {
    CRect in;
    if ((m_style & WS_CAPTION) == WS_CAPTION)
        in = {kFrame, kFrame + kCaption, kFrame, kFrame};
    else if (!(m_style & WS_CHILD) && (m_style & (WS_DLGFRAME | DS_MODALFRAME)))
        in = {kFrame, kFrame, kFrame, kFrame};
    else if ((m_style & WS_BORDER) || (m_exStyle & WS_EX_CLIENTEDGE))
        in = {1, 1, 1, 1};
    // Scroll bars of windows the layer draws sit in their non-client area.
    if (DrawsItself()) {
        if (m_style & WS_VSCROLL)
            in.right += kScrollBarSize;
        if (m_style & WS_HSCROLL)
            in.bottom += kScrollBarSize;
    }
    return in;
}

QWidget* CWnd::CreateQtWidget(QWidget* parent) {
    return MakeHost<QWidget>(this, parent);
}

bool CWnd::DrawsItself() const {
    return true;
}

BOOL CWnd::CreateEx(DWORD exStyle, const char*, const char* text, DWORD style, const CRect& rect,
                    CWnd* parent, UINT id) {
    if (m_hWnd || !QApplication::instance() || !IsGuiThread())
        return FALSE;
    WindowRegistry::EnsureDispatcher();
    m_style = style, m_exStyle = exStyle, m_id = id, m_parent = parent;
    m_text = text ? text : "";
    m_insets = ComputeInsets();
    const bool child = (style & WS_CHILD) != 0;
    QWidget* parentWidget = parent ? parent->m_widget : nullptr;
    m_widget = CreateQtWidget(parentWidget);
    if (!m_widget)
        return FALSE;
    m_widget->setProperty("orvoHwnd", 0);
    if (child && parent) {
        const CRect pi = parent->m_insets;
        m_widget->setGeometry(rect.left + pi.left, rect.top + pi.top, rect.Width(), rect.Height());
    } else {
        Qt::WindowFlags flags = Qt::Window | Qt::FramelessWindowHint;
        if (exStyle & WS_EX_TOPMOST)
            flags |= Qt::WindowStaysOnTopHint;
        if (exStyle & WS_EX_TOOLWINDOW)
            flags |= Qt::Tool;
        m_widget->setWindowFlags(flags);
        m_widget->setGeometry(rect.left, rect.top, rect.Width(), rect.Height());
    }
    m_widget->setAttribute(Qt::WA_OpaquePaintEvent, DrawsItself());
    m_hWnd = WindowRegistry::Add(this);
    if (!m_hWnd) {
        delete m_widget;
        m_widget = nullptr;
        return FALSE;
    }
    m_widget->setProperty("orvoHwnd", HwndToId(m_hWnd));
    if (parent)
        parent->m_children.push_back(this);
    ResizeSurface();
    if (m_style & WS_SYSMENU) {
        m_sysMenu = std::make_unique<CMenu>();
        m_sysMenu->CreatePopupMenu();
        m_sysMenu->AppendMenu(MF_STRING, SC_MOVE, "Move");
        m_sysMenu->AppendMenu(MF_SEPARATOR);
        m_sysMenu->AppendMenu(MF_STRING, SC_CLOSE, "Close");
    }
    CreateChildParts();
    if (m_subclassing) {
        PreSubclassWindow();
    } else if (SendMessage(WM_CREATE) == -1) {
        DestroyWindow();
        return FALSE;
    }
    if (!m_hWnd)
        return FALSE;
    SyncWidget();
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

void CWnd::SyncWidget() {
    m_widget->setEnabled(!(m_style & WS_DISABLED));
}

void CWnd::DestroyChildren() {
    // Children remove themselves from m_children as they go.
    while (!m_children.empty())
        m_children.back()->DestroyWindow();
}

BOOL CWnd::DestroyWindow() {
    if (!m_hWnd || HwndToId(m_hWnd) <= 0)
        return FALSE;
    SendMessage(WM_DESTROY);
    DestroyChildren();
    WindowRegistry::RemoveTimers(m_hWnd);
    if (g_capture == this)
        g_capture = nullptr;
    if (g_focus == this)
        g_focus = nullptr;
    if (g_mouseWindow == this)
        g_mouseWindow = nullptr;
    if (m_parent) {
        auto& sib = m_parent->m_children;
        sib.erase(std::remove(sib.begin(), sib.end(), this), sib.end());
    }
    WindowRegistry::Remove(m_hWnd);
    m_hWnd = nullptr;
    if (m_link)
        m_link->m_owner = nullptr;
    m_link = nullptr;
    if (m_widget) {
        m_widget->hide();
        m_widget->deleteLater();
        m_widget->setParent(nullptr);
        m_widget = nullptr;
    }
    m_sysMenu.reset();
    m_parent = nullptr;
    PostNcDestroy();
    return TRUE;
}

BOOL CWnd::SubclassDlgItem(UINT id, CWnd* parent) {
    if (!parent || m_hWnd)
        return FALSE;
    CWnd* old = parent->GetDlgItem(static_cast<int>(id));
    return old ? SubclassWindow(old->m_hWnd) : FALSE;
}

BOOL CWnd::SubclassWindow(HWND hwnd) {
    CWnd* old = FromHandle(hwnd);
    if (!old || old == this || m_hWnd || !old->m_parent || !(old->m_style & WS_CHILD))
        return FALSE;
    CWnd* parent = old->m_parent;
    const UINT id = old->m_id;
    CRect r;
    old->GetWindowRect(&r);
    parent->ScreenToClient(&r);
    const DWORD style = old->m_style | (old->IsWindowVisible() ? WS_VISIBLE : 0);
    const DWORD ex = old->m_exStyle;
    const CString text = old->m_text;
    CFont* font = old->m_font;
    auto& sib = parent->m_children;
    const auto pos = std::find(sib.begin(), sib.end(), old) - sib.begin();
    QWidget* next = static_cast<size_t>(pos + 1) < sib.size() ? sib[pos + 1]->m_widget : nullptr;
    TakeStateFrom(*old);
    old->DestroyWindow();
    m_subclassing = true;
    m_font = font;
    const BOOL ok = CreateEx(ex, nullptr, text.c_str(), style & ~WS_VISIBLE, r, parent, id);
    m_subclassing = false;
    if (!ok)
        return FALSE;
    // Keep the control's place among its siblings (drawing and tab order).
    sib.pop_back();
    sib.insert(sib.begin() + pos, this);
    if (next)
        m_widget->stackUnder(next);
    if (style & WS_VISIBLE)
        ShowWindow(SW_SHOW);
    return TRUE;
}

// ---- messages --------------------------------------------------------------

LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return 0;
    if (!IsGuiThread())
        return platform::ui::SendMessage(m_hWnd, message, wParam, lParam);
    const MSG saved = m_current;
    const HWND self = m_hWnd;
    m_current = {m_hWnd, message, wParam, lParam, LastMessagePos()};
    const LRESULT r = WindowProc(message, wParam, lParam);
    // A handler may have destroyed the window and deleted this object (PostNcDestroy).
    if (FromHandle(self) == this)
        m_current = saved;
    return r;
}

BOOL CWnd::PostMessage(UINT message, WPARAM wParam, LPARAM lParam) const {
    return platform::ui::PostMessage(m_hWnd, message, wParam, lParam);
}

LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

BOOL CWnd::OnWndMsg(UINT message, WPARAM wParam, LPARAM lParam, LRESULT* result) {
    if (message == WM_COMMAND) {
        if (OnCommand(wParam, lParam)) {
            *result = 0;
            return TRUE;
        }
        return FALSE;
    }
    if (message == WM_NOTIFY) {
        LRESULT r = 0;
        if (OnNotify(wParam, lParam, &r)) {
            *result = r;
            return TRUE;
        }
        return FALSE;
    }
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageEntry& e : map->entries) {
            if (e.kind == EntryKind::Message && e.message == message) {
                *result = e.handler(this, wParam, lParam, 0);
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A control id above 65535 arrives cut to its low 16 bits, as on Windows.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageEntry& e : map->entries) {
            if (e.message != WM_COMMAND)
                continue;
            if (e.kind == EntryKind::Command && LOWORD(e.id) == id && e.code == code) {
                e.handler(this, wParam, lParam, id);
                return TRUE;
            }
            if (e.kind == EntryKind::CommandRange && code == 0 && id >= e.id && id <= e.lastId) {
                e.handler(this, wParam, lParam, id);
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL CWnd::OnNotify(WPARAM, LPARAM lParam, LRESULT* result) {
    auto* hdr = reinterpret_cast<NMHDR*>(lParam);
    if (!hdr)
        return FALSE;
    // The control itself gets the first word (reflection), as MFC does.
    if (CWnd* from = FromHandle(hdr->hwndFrom); from && from != this) {
        for (const MessageMap* map = from->GetMessageMap(); map; map = map->base) {
            for (const MessageEntry& e : map->entries) {
                if (e.kind == EntryKind::Reflect && e.code == hdr->code) {
                    *result = e.handler(from, 0, lParam, 0);
                    return TRUE;
                }
            }
        }
    }
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageEntry& e : map->entries) {
            if (e.kind == EntryKind::Notify && e.code == hdr->code &&
                LOWORD(e.id) == LOWORD(hdr->idFrom)) {
                *result = e.handler(this, 0, lParam, e.id);
                return TRUE;
            }
        }
    }
    return FALSE;
}

BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

LRESULT CWnd::Default() {
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

CBrush* CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<CBrush*>(Default());
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The Qt handling of the event being translated, once.
    if (m_qtDefault && message == m_qtDefaultMsg) {
        const auto* fn = m_qtDefault;
        m_qtDefault = nullptr;
        m_qtDefaultResult = (*fn)();
    }
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_NCPAINT: {
        DrawDefaultFrame();
        CWindowDC dc(this);
        DrawScrollBars(dc);
        return 0;
    }
    case WM_NCACTIVATE:
        // The system draws its caption again on activation changes.
        DrawDefaultFrame();
        return TRUE;
    case WM_ERASEBKGND: {
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (dc) {
            CRect r;
            GetClientRect(&r);
            dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
        }
        return TRUE;
    }
    case WM_CTLCOLOR: {
        auto* info = reinterpret_cast<CtlColorInfo*>(lParam);
        if (info && info->wnd && info->wnd != this)
            return info->wnd->SendMessage(WM_REFLECT_CTLCOLOR, wParam, lParam);
        return 0;
    }
    case WM_NCHITTEST: {
        CPoint p(lParam);
        CRect w;
        GetWindowRect(&w);
        p.x -= w.left, p.y -= w.top;
        const CRect client(m_insets.left, m_insets.top, w.Width() - m_insets.right,
                           w.Height() - m_insets.bottom);
        if (client.PtInRect(p))
            return HTCLIENT;
        for (int bar : {SB_VERT, SB_HORZ}) {
            CRect b;
            if (ScrollBarRects(bar, &b, nullptr) && b.PtInRect(p))
                return bar == SB_VERT ? HTVSCROLL : HTHSCROLL;
        }
        if ((m_style & WS_CAPTION) == WS_CAPTION && p.y < m_insets.top && p.y >= kFrame)
            return HTCAPTION;
        return HTBORDER;
    }
    case WM_NCLBUTTONDOWN:
        if (wParam == HTVSCROLL || wParam == HTHSCROLL) {
            HandleScrollBarMouse(WM_NCLBUTTONDOWN, CPoint(lParam));
            return 0;
        }
        if (wParam == HTCAPTION && !(m_style & WS_CHILD)) {
            CRect w;
            GetWindowRect(&w);
            m_dragging = true;
            m_dragStart = CPoint(lParam) - w.TopLeft();
        }
        return 0;
    case WM_SYSCOMMAND:
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            if (m_sysMenu &&
                (m_sysMenu->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)))
                return 0;
            if (!m_sysMenu && (m_style & WS_CAPTION) == WS_CAPTION)
                return 0; // no close command without a window menu
            PostMessage(WM_CLOSE);
        }
        return 0;
    case WM_CLOSE:
        DestroyWindow();
        return 0;
    case WM_DRAWITEM: {
        // Reflected to the control that asked, as MFC's OnDrawItem does.
        auto* di = reinterpret_cast<DRAWITEMSTRUCT*>(lParam);
        if (CWnd* c = di ? FromHandle(di->hwndItem) : nullptr; c && c != this) {
            c->DrawItem(di);
            return TRUE;
        }
        return FALSE;
    }
    case WM_SETTEXT:
        if (lParam)
            m_text = reinterpret_cast<const char*>(lParam);
        return TRUE;
    default:
        return 0;
    }
}

// ---- Qt events ---------------------------------------------------------------

bool CWnd::HandleQtEvent(QEvent* event, const std::function<bool()>& qtDefault) {
    if (!m_hWnd)
        return qtDefault();
    const HWND self = m_hWnd;
    // Whether this object still stands for its window (a handler may delete it).
    auto alive = [this, self] { return FromHandle(self) == this; };
    auto dispatch = [&](UINT msg, WPARAM wp, LPARAM lp) -> LRESULT {
        const auto* savedFn = m_qtDefault;
        const UINT savedMsg = m_qtDefaultMsg;
        m_qtDefault = &qtDefault, m_qtDefaultMsg = msg, m_qtDefaultResult = true;
        const LRESULT r = SendMessage(msg, wp, lp);
        if (alive())
            m_qtDefault = savedFn, m_qtDefaultMsg = savedMsg;
        return r;
    };
    switch (event->type()) {
    case QEvent::Paint:
        if (!DrawsItself())
            return qtDefault();
        {
            PaintIfInvalid();
            if (!m_surface || !m_widget)
                return true;
            QPainter p(m_widget);
            p.drawImage(0, 0, *m_surface);
        }
        return true;
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick: {
        auto* me = static_cast<QMouseEvent*>(event);
        const QPoint g = me->globalPosition().toPoint();
        const CPoint screen(g.x(), g.y());
        SetLastMessagePos(screen);
        const UINT keys = MouseKeys(me->buttons(), me->modifiers());
        if (m_dragging && event->type() == QEvent::MouseMove && (me->buttons() & Qt::LeftButton)) {
            const CPoint o = screen - m_dragStart;
            SetWindowPos(nullptr, o.x, o.y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
            return true;
        }
        if (m_dragging && event->type() == QEvent::MouseButtonRelease) {
            m_dragging = false;
            return true;
        }
        if (m_thumb.active &&
            (event->type() == QEvent::MouseMove || event->type() == QEvent::MouseButtonRelease)) {
            HandleScrollBarMouse(event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : WM_LBUTTONUP,
                                 screen);
            return true;
        }
        if (g_capture && g_capture != this && g_capture->m_thumb.active) {
            g_capture->HandleScrollBarMouse(
                event->type() == QEvent::MouseMove ? WM_MOUSEMOVE : WM_LBUTTONUP, screen);
            return true;
        }
        CWnd* target = g_capture && g_capture->m_hWnd ? g_capture : this;
        HWND guard = target->m_hWnd;
        const bool own = target == this;
        UINT hit = HTCLIENT;
        if (!g_capture)
            hit = static_cast<UINT>(
                target->SendMessage(WM_NCHITTEST, 0, MAKELPARAM(screen.x, screen.y)));
        if (!FromHandle(guard))
            return true;
        UINT base = 0;
        switch (event->type()) {
        case QEvent::MouseMove:
            base = WM_MOUSEMOVE;
            break;
        case QEvent::MouseButtonPress:
            base = me->button() == Qt::RightButton ? WM_RBUTTONDOWN : WM_LBUTTONDOWN;
            break;
        case QEvent::MouseButtonRelease:
            base = me->button() == Qt::RightButton ? WM_RBUTTONUP : WM_LBUTTONUP;
            break;
        default:
            base = me->button() == Qt::RightButton ? WM_RBUTTONDBLCLK : WM_LBUTTONDBLCLK;
            break;
        }
        CWnd* savedMouse = g_mouseWindow;
        g_mouseWindow = target;
        if (base == WM_MOUSEMOVE && !g_capture)
            target->SendMessage(WM_SETCURSOR, reinterpret_cast<WPARAM>(target->m_hWnd),
                                MAKELPARAM(hit, WM_MOUSEMOVE));
        LRESULT r = 0;
        if (!FromHandle(guard)) {
            g_mouseWindow = savedMouse;
            return true;
        }
        bool qtRan = false;
        if (hit == HTCLIENT) {
            CPoint c = screen;
            target->ScreenToClient(&c);
            const LPARAM lp = MAKELPARAM(c.x, c.y);
            if (own) {
                r = dispatch(base, keys, lp);
                qtRan = alive() && m_qtDefaultResult;
            } else {
                r = target->SendMessage(base, keys, lp);
            }
        } else if (base == WM_MOUSEMOVE || base == WM_LBUTTONDOWN || base == WM_LBUTTONUP ||
                   base == WM_LBUTTONDBLCLK) {
            const UINT nc = base - WM_MOUSEMOVE + WM_NCMOUSEMOVE;
            r = target->SendMessage(nc, hit, MAKELPARAM(screen.x, screen.y));
        }
        (void)r;
        (void)qtRan;
        g_mouseWindow = savedMouse;
        return true;
    }
    case QEvent::Wheel: {
        auto* we = static_cast<QWheelEvent*>(event);
        const QPoint g = we->globalPosition().toPoint();
        const int delta = we->angleDelta().y();
        CWnd* target = g_capture && g_capture->m_hWnd ? g_capture : this;
        target->SendMessage(WM_MOUSEWHEEL,
                            MAKEWPARAM(MouseKeys(we->buttons(), we->modifiers()), delta),
                            MAKELPARAM(g.x(), g.y()));
        return true;
    }
    case QEvent::Leave:
        // The pointer left the window: both the client and the frame lose it.
        m_mouseInside = false;
        SendMessage(WM_NCMOUSELEAVE);
        if (alive())
            SendMessage(WM_MOUSELEAVE);
        return alive() ? qtDefault() : true;
    case QEvent::KeyPress: {
        auto* ke = static_cast<QKeyEvent*>(event);
        MSG msg{m_hWnd, WM_KEYDOWN, TranslateKey(ke->key()), 0, LastMessagePos()};
        if (ke->modifiers() & Qt::AltModifier) {
            msg.message = WM_SYSKEYDOWN;
            if (msg.wParam == VK_F4) {
                CWnd* top = GetTopLevelParent();
                top->SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
                return true;
            }
        }
        HWND guard = m_hWnd;
        for (CWnd* w = this; w && msg.wParam; w = w->m_parent) {
            if (w->PreTranslateMessage(&msg))
                return true;
            if (!FromHandle(guard))
                return true;
            if (!(w->m_style & WS_CHILD))
                break;
        }
        dispatch(msg.message, msg.wParam, 0);
        return true;
    }
    case QEvent::FocusIn:
        g_focus = this;
        dispatch(WM_SETFOCUS, 0, 0);
        return true;
    case QEvent::FocusOut:
        dispatch(WM_KILLFOCUS, 0, 0);
        return true;
    case QEvent::Resize: {
        qtDefault();
        ResizeSurface();
        m_invalid = true;
        CRect c;
        GetClientRect(&c);
        SendMessage(WM_SIZE, 0, MAKELPARAM(c.Width(), c.Height()));
        return true;
    }
    case QEvent::Move: {
        qtDefault();
        CPoint o(0, 0);
        ClientToScreen(&o);
        if (m_style & WS_CHILD) {
            if (m_parent)
                m_parent->ScreenToClient(&o);
        }
        SendMessage(WM_MOVE, 0, MAKELPARAM(o.x, o.y));
        return true;
    }
    case QEvent::WindowActivate:
    case QEvent::WindowDeactivate: {
        qtDefault();
        const BOOL active = event->type() == QEvent::WindowActivate;
        SendMessage(WM_NCACTIVATE, active, 0);
        if (alive())
            SendMessage(WM_ACTIVATE, active, 0);
        return true;
    }
    case QEvent::Close:
        // The window manager's close: the system close command.
        event->ignore();
        SendMessage(WM_SYSCOMMAND, SC_CLOSE, 0);
        return true;
    default:
        return qtDefault();
    }
}

// ---- painting ---------------------------------------------------------------

void CWnd::ResizeSurface() {
    if (!m_widget)
        return;
    const QSize s = m_widget->size().expandedTo(QSize(1, 1));
    if (m_surface && m_surface->size() == s)
        return;
    auto img = std::make_shared<QImage>(s, QImage::Format_RGB32);
    img->fill(Qt::black);
    if (m_surface) {
        QPainter p(img.get());
        p.drawImage(0, 0, *m_surface);
    }
    m_surface = std::move(img);
}

void CWnd::PaintIfInvalid() {
    if (!m_invalid || !m_hWnd || m_inPaint)
        return;
    m_invalid = false;
    m_inPaint = true;
    HWND guard = m_hWnd;
    if (m_insets.left || m_insets.top || m_insets.right || m_insets.bottom)
        SendMessage(WM_NCPAINT, 1, 0);
    if (FromHandle(guard)) {
        CClientDC dc(this);
        SendMessage(WM_ERASEBKGND, reinterpret_cast<WPARAM>(&dc), 0);
    }
    if (FromHandle(guard))
        SendMessage(WM_PAINT);
    if (FromHandle(guard))
        m_inPaint = false;
}

void CWnd::SurfaceChanged() {
    if (m_widget && !m_inPaint)
        m_widget->update();
}

void CWnd::DrawDefaultFrame() {
    if (m_insets.left == 0 && m_insets.top == 0)
        return;
    CWindowDC dc(this);
    CRect w;
    GetWindowRect(&w);
    const int W = w.Width(), H = w.Height();
    dc.FillSolidRect(0, 0, W, m_insets.top, RGB(212, 208, 200));
    dc.FillSolidRect(0, 0, m_insets.left, H, RGB(212, 208, 200));
    dc.FillSolidRect(W - m_insets.right, 0, m_insets.right, H, RGB(212, 208, 200));
    dc.FillSolidRect(0, H - m_insets.bottom, W, m_insets.bottom, RGB(212, 208, 200));
    if ((m_style & WS_CAPTION) == WS_CAPTION) {
        dc.FillSolidRect(kFrame, kFrame, W - 2 * kFrame, kCaption, RGB(10, 36, 106));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        CRect t(kFrame + 4, kFrame, W - kFrame - 4, kFrame + kCaption);
        dc.DrawText(m_text, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
    }
}

QImage CWnd::GrabImage() {
    if (!m_widget)
        return {};
    std::function<void(CWnd*)> paintAll = [&](CWnd* w) {
        w->PaintIfInvalid();
        for (CWnd* c : std::vector<CWnd*>(w->m_children))
            if (c->m_style & WS_CHILD)
                paintAll(c);
    };
    paintAll(this);
    return m_widget->grab().toImage();
}

void CWnd::Invalidate(BOOL) {
    m_invalid = true;
    if (m_widget)
        m_widget->update();
}

void CWnd::InvalidateRect(const CRect*, BOOL erase) {
    Invalidate(erase);
}

void CWnd::UpdateWindow() {
    PaintIfInvalid();
    if (m_widget && m_widget->isVisible())
        m_widget->repaint();
}

BOOL CWnd::RedrawWindow(const CRect*, CRgn*, UINT flags) {
    if (flags & (RDW_INVALIDATE | RDW_FRAME))
        m_invalid = true;
    if (flags & RDW_UPDATENOW)
        UpdateWindow();
    else if (m_widget)
        m_widget->update();
    return TRUE;
}

// ---- geometry -----------------------------------------------------------------

CRect CWnd::ScreenRectOf() const {
    if (!m_widget)
        return {};
    const QPoint g = m_widget->mapToGlobal(QPoint(0, 0));
    return {g.x(), g.y(), g.x() + m_widget->width(), g.y() + m_widget->height()};
}

void CWnd::GetWindowRect(CRect* rect) const {
    if (rect)
        *rect = ScreenRectOf();
}

void CWnd::GetClientRect(CRect* rect) const {
    if (!rect)
        return;
    const CRect w = ScreenRectOf();
    *rect = CRect(0, 0, std::max(0, w.Width() - m_insets.left - m_insets.right),
                  std::max(0, w.Height() - m_insets.top - m_insets.bottom));
}

void CWnd::ClientToScreen(CPoint* p) const {
    if (!p)
        return;
    const CRect w = ScreenRectOf();
    p->x += w.left + m_insets.left, p->y += w.top + m_insets.top;
}
void CWnd::ClientToScreen(CRect* r) const {
    if (!r)
        return;
    CPoint o(0, 0);
    ClientToScreen(&o);
    r->OffsetRect(o);
}
void CWnd::ScreenToClient(CPoint* p) const {
    if (!p)
        return;
    const CRect w = ScreenRectOf();
    p->x -= w.left + m_insets.left, p->y -= w.top + m_insets.top;
}
void CWnd::ScreenToClient(CRect* r) const {
    if (!r)
        return;
    CPoint o(0, 0);
    ClientToScreen(&o);
    r->OffsetRect(-o.x, -o.y);
}

void CWnd::MoveWindow(int x, int y, int w, int h, BOOL repaint) {
    if (!m_widget)
        return;
    if ((m_style & WS_CHILD) && m_parent)
        x += m_parent->m_insets.left, y += m_parent->m_insets.top;
    m_widget->setGeometry(x, y, std::max(0, w), std::max(0, h));
    if (repaint)
        Invalidate();
}

BOOL CWnd::SetWindowPos(const CWnd* insertAfter, int x, int y, int cx, int cy, UINT flags) {
    if (!m_widget)
        return FALSE;
    const HWND after = insertAfter ? insertAfter->m_hWnd : nullptr;
    if (!(flags & SWP_NOZORDER) && !(m_style & WS_CHILD) &&
        (after == HWND_TOPMOST || after == HWND_NOTOPMOST)) {
        const bool top = after == HWND_TOPMOST;
        const bool vis = m_widget->isVisible();
        m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, top);
        m_exStyle = top ? (m_exStyle | WS_EX_TOPMOST) : (m_exStyle & ~WS_EX_TOPMOST);
        if (vis)
            m_widget->show();
    }
    CRect r;
    GetWindowRect(&r);
    if ((m_style & WS_CHILD) && m_parent)
        m_parent->ScreenToClient(&r);
    if (flags & SWP_NOMOVE)
        x = r.left, y = r.top;
    if (flags & SWP_NOSIZE)
        cx = r.Width(), cy = r.Height();
    MoveWindow(x, y, cx, cy, !(flags & SWP_NOREDRAW));
    if (flags & SWP_SHOWWINDOW)
        ShowWindow((flags & SWP_NOACTIVATE) ? SW_SHOWNA : SW_SHOW);
    if (flags & SWP_HIDEWINDOW)
        ShowWindow(SW_HIDE);
    return TRUE;
}

void CWnd::CenterWindow(CWnd* alternate) {
    CRect r;
    GetWindowRect(&r);
    CRect area(0, 0, GetSystemMetrics(SM_CXSCREEN), GetSystemMetrics(SM_CYSCREEN));
    CWnd* rel = alternate ? alternate : (m_style & WS_CHILD ? nullptr : m_parent);
    if (rel && rel->m_widget && rel->IsWindowVisible())
        rel->GetWindowRect(&area);
    int x = area.left + (area.Width() - r.Width()) / 2;
    int y = area.top + (area.Height() - r.Height()) / 2;
    if ((m_style & WS_CHILD) && m_parent) {
        CRect c;
        m_parent->GetClientRect(&c);
        x = (c.Width() - r.Width()) / 2, y = (c.Height() - r.Height()) / 2;
    }
    SetWindowPos(nullptr, x, y, 0, 0, SWP_NOSIZE | SWP_NOZORDER);
}

BOOL CWnd::ShowWindow(int cmd) {
    if (!m_widget)
        return FALSE;
    const BOOL was =
        m_widget->isVisibleTo(m_widget->parentWidget() ? m_widget->parentWidget() : m_widget) &&
        !m_widget->isHidden();
    const bool show = cmd != SW_HIDE;
    if (show != static_cast<bool>(was))
        SendMessage(WM_SHOWWINDOW, show, 0);
    if (!m_widget)
        return was;
    if (show) {
        m_style |= WS_VISIBLE;
        m_widget->setAttribute(Qt::WA_ShowWithoutActivating, cmd == SW_SHOWNA);
        m_widget->show();
        if (!(m_style & WS_CHILD) && cmd != SW_SHOWNA) {
            m_widget->raise();
            m_widget->activateWindow();
        }
    } else {
        m_style &= ~WS_VISIBLE;
        m_widget->hide();
    }
    return was;
}

BOOL CWnd::IsWindowVisible() const {
    return m_widget && !m_widget->isHidden() &&
           (!m_parent || !(m_style & WS_CHILD) || m_parent->IsWindowVisible());
}

BOOL CWnd::EnableWindow(BOOL enable) {
    if (!m_widget)
        return FALSE;
    const BOOL wasDisabled = (m_style & WS_DISABLED) != 0;
    m_style = enable ? (m_style & ~WS_DISABLED) : (m_style | WS_DISABLED);
    m_widget->setEnabled(enable);
    if (wasDisabled == static_cast<BOOL>(enable))
        SendMessage(WM_ENABLE, enable, 0);
    Invalidate();
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_widget && !(m_style & WS_DISABLED);
}

// ---- capture, focus, cursor ----------------------------------------------------

CWnd* CWnd::SetCapture() {
    CWnd* old = g_capture;
    if (old && old != this)
        old->SendMessage(WM_CAPTURECHANGED, 0, reinterpret_cast<LPARAM>(m_hWnd));
    g_capture = this;
    if (m_widget && m_widget->isVisible() && QGuiApplication::platformName() != "offscreen")
        m_widget->grabMouse();
    return old;
}

CWnd* CWnd::GetCapture() {
    return g_capture;
}

BOOL CWnd::ReleaseCapture() {
    CWnd* old = g_capture;
    g_capture = nullptr;
    if (old) {
        if (old->m_widget && QWidget::mouseGrabber() == old->m_widget)
            old->m_widget->releaseMouse();
        old->SendMessage(WM_CAPTURECHANGED, 0, 0);
    }
    return TRUE;
}

CWnd* CWnd::SetFocus() {
    CWnd* old = g_focus;
    g_focus = this;
    if (m_widget) {
        if (m_widget->focusPolicy() == Qt::NoFocus)
            m_widget->setFocusPolicy(Qt::ClickFocus);
        m_widget->setFocus(Qt::OtherFocusReason);
    }
    return old;
}

CWnd* CWnd::GetFocus() {
    return g_focus && g_focus->m_hWnd ? g_focus : nullptr;
}

CWnd* CWnd::GetActiveWindow() {
    QWidget* w = QApplication::activeWindow();
    if (!w)
        return nullptr;
    return FromHandle(IdToHwnd(w->property("orvoHwnd").toInt()));
}

void CWnd::SetCursor(int cursorId) {
    if (g_mouseWindow && g_mouseWindow->m_widget)
        g_mouseWindow->m_widget->setCursor(CursorShape(cursorId));
}

namespace {
CPoint g_lastPos; // pointer position of the last mouse event (screen)
} // namespace

CPoint CWnd::LastMessagePos() {
    return g_lastPos;
}
void CWnd::SetLastMessagePos(CPoint p) {
    g_lastPos = p;
}

CPoint CWnd::GetCursorPos() {
    const QPoint p = QCursor::pos();
    return {p.x(), p.y()};
}

// ---- text, font, style ---------------------------------------------------------

void CWnd::SetWindowText(const CString& text) {
    SendMessage(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text.c_str()));
    if (m_widget && !(m_style & WS_CHILD))
        m_widget->setWindowTitle(QString::fromStdString(m_text));
    SyncWidget();
    Invalidate();
}

int CWnd::GetWindowText(char* buffer, int size) const {
    if (!buffer || size <= 0)
        return 0;
    const int n = std::min<int>(size - 1, static_cast<int>(m_text.size()));
    std::copy_n(m_text.data(), n, buffer);
    buffer[n] = '\0';
    return n;
}

void CWnd::SetFont(CFont* font, BOOL redraw) {
    m_font = font;
    if (m_widget && font && font->IsValid())
        m_widget->setFont(font->ToQFont());
    if (redraw)
        Invalidate();
}

CFont* CWnd::GetFont() const {
    if (m_font)
        return m_font;
    return m_parent ? m_parent->GetFont() : nullptr;
}

BOOL CWnd::ModifyStyle(DWORD remove, DWORD add, UINT) {
    const DWORD old = m_style;
    m_style = (m_style & ~remove) | add;
    if (m_widget && ((old ^ m_style) & WS_DISABLED))
        m_widget->setEnabled(!(m_style & WS_DISABLED));
    return old != m_style;
}

BOOL CWnd::ModifyStyleEx(DWORD remove, DWORD add, UINT) {
    const DWORD old = m_exStyle;
    m_exStyle = (m_exStyle & ~remove) | add;
    return old != m_exStyle;
}

BOOL CWnd::SetProp(const char* name, void* value) {
    if (!name || !m_hWnd)
        return FALSE;
    m_props[name] = value;
    return TRUE;
}
void* CWnd::GetProp(const char* name) const {
    if (!name)
        return nullptr;
    auto it = m_props.find(name);
    return it == m_props.end() ? nullptr : it->second;
}
void* CWnd::RemoveProp(const char* name) {
    if (!name)
        return nullptr;
    auto it = m_props.find(name);
    if (it == m_props.end())
        return nullptr;
    void* v = it->second;
    m_props.erase(it);
    return v;
}

CMenu* CWnd::GetSystemMenu(BOOL revert) {
    if (revert && m_sysMenu) {
        m_sysMenu->EnableMenuItem(SC_CLOSE, MF_BYCOMMAND | MF_ENABLED);
        return nullptr;
    }
    return m_sysMenu.get();
}

int CWnd::MessageBox(const CString& text, const CString& caption, UINT type) {
    ModalRequest req;
    req.kind = ModalRequest::Kind::MessageBox;
    req.window = this;
    req.text = text;
    req.caption = caption;
    req.type = type;
    if (auto r = RunModalHook(req))
        return *r;
    return AfxMessageBox(text, type);
}

// ---- family --------------------------------------------------------------------

CWnd* CWnd::GetTopLevelParent() const {
    const CWnd* w = this;
    while (w->m_parent && (w->m_style & WS_CHILD))
        w = w->m_parent;
    return const_cast<CWnd*>(w);
}

CWnd* CWnd::GetDlgItem(int id) const {
    for (CWnd* c : m_children)
        if ((c->m_style & WS_CHILD) && LOWORD(c->m_id) == LOWORD(static_cast<UINT>(id)))
            return c;
    return nullptr;
}

void CWnd::SetDlgItemText(int id, const CString& text) {
    if (CWnd* c = GetDlgItem(id))
        c->SetWindowText(text);
}

int CWnd::GetDlgItemText(int id, CString& text) const {
    text.clear();
    if (CWnd* c = GetDlgItem(id))
        c->GetWindowText(text);
    return text.GetLength();
}

void CWnd::SetDlgItemInt(int id, UINT value, BOOL isSigned) {
    CString s;
    if (isSigned)
        s.Format("%d", static_cast<int>(value));
    else
        s.Format("%u", value);
    SetDlgItemText(id, s);
}

UINT CWnd::GetDlgItemInt(int id, BOOL* ok, BOOL isSigned) const {
    CString s;
    GetDlgItemText(id, s);
    char* end = nullptr;
    errno = 0;
    const long long v = std::strtoll(s.c_str(), &end, 10);
    const bool good = !s.empty() && end && *end == '\0' && errno == 0 &&
                      (isSigned ? (v >= INT32_MIN && v <= INT32_MAX) : (v >= 0 && v <= UINT32_MAX));
    if (ok)
        *ok = good;
    return good ? static_cast<UINT>(v) : 0;
}

void CWnd::CheckDlgButton(int id, UINT check) {
    if (CWnd* c = GetDlgItem(id))
        c->SendMessage(0x00F1 /* BM_SETCHECK */, check, 0);
}

UINT CWnd::IsDlgButtonChecked(int id) const {
    if (CWnd* c = GetDlgItem(id))
        return static_cast<UINT>(c->SendMessage(0x00F0 /* BM_GETCHECK */, 0, 0));
    return 0;
}

void CWnd::DrawParentBackground(CDC& dc) {
    if (!m_parent || !(m_style & WS_CHILD))
        return;
    m_parent->PaintIfInvalid();
    auto surface = m_parent->Surface();
    if (!surface || !m_widget)
        return;
    const QRect g = m_widget->geometry(); // in the parent's window coordinates
    CRect c;
    GetClientRect(&c);
    dc.DrawImage(-m_insets.left, -m_insets.top, surface->copy(g));
}

CBrush* CWnd::EraseAsControl(CDC& dc, UINT kind) {
    DrawParentBackground(dc);
    CBrush* brush = QueryCtlColor(&dc, kind);
    CRect c;
    GetClientRect(&c);
    if (brush && !brush->IsNull() && !brush->IsHollow())
        dc.FillRect(c, brush);
    return brush;
}

void CWnd::NotifyParent(UINT code) {
    if (m_parent && m_hWnd)
        m_parent->SendMessage(WM_COMMAND, MAKEWPARAM(m_id, code), reinterpret_cast<LPARAM>(m_hWnd));
}

LRESULT CWnd::NotifyParentNotify(UINT code, NMHDR* extended) {
    if (!m_parent || !m_hWnd)
        return 0;
    NMHDR local;
    NMHDR* hdr = extended ? extended : &local;
    hdr->hwndFrom = m_hWnd;
    hdr->idFrom = m_id;
    hdr->code = code;
    return m_parent->SendMessage(WM_NOTIFY, m_id, reinterpret_cast<LPARAM>(hdr));
}

CBrush* CWnd::QueryCtlColor(CDC* dc, UINT kind) {
    CtlColorInfo info{this, kind};
    LRESULT r = 0;
    if (m_parent)
        r = m_parent->SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                                  reinterpret_cast<LPARAM>(&info));
    else
        r = SendMessage(WM_REFLECT_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(&info));
    return reinterpret_cast<CBrush*>(r);
}

// ---- scroll bars ------------------------------------------------------------------

BOOL CWnd::GetScrollInfo(int bar, SCROLLINFO* info, UINT mask) {
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    const SCROLLINFO& s = m_scroll[bar];
    if (mask & SIF_RANGE)
        info->nMin = s.nMin, info->nMax = s.nMax;
    if (mask & SIF_PAGE)
        info->nPage = s.nPage;
    if (mask & SIF_POS)
        info->nPos = s.nPos;
    if (mask & SIF_TRACKPOS)
        info->nTrackPos = s.nTrackPos;
    info->fMask = mask;
    return TRUE;
}

BOOL CWnd::SetScrollInfo(int bar, SCROLLINFO* info, BOOL redraw) {
    if (!info || (bar != SB_HORZ && bar != SB_VERT))
        return FALSE;
    SCROLLINFO& s = m_scroll[bar];
    if (info->fMask & SIF_RANGE)
        s.nMin = info->nMin, s.nMax = std::max(info->nMin, info->nMax);
    if (info->fMask & SIF_PAGE)
        s.nPage = info->nPage;
    if (info->fMask & SIF_POS)
        s.nPos = info->nPos;
    // The position stays inside min .. max - page + 1, as on Windows.
    const int maxPos = std::max(s.nMin, s.nMax - std::max(0, static_cast<int>(s.nPage) - 1));
    s.nPos = std::clamp(s.nPos, s.nMin, maxPos);
    if (redraw) {
        m_invalid = true;
        if (m_widget)
            m_widget->update();
    }
    return TRUE;
}

int CWnd::GetScrollPos(int bar) {
    SCROLLINFO si;
    return GetScrollInfo(bar, &si, SIF_POS) ? si.nPos : 0;
}

int CWnd::SetScrollPos(int bar, int pos, BOOL redraw) {
    const int old = GetScrollPos(bar);
    SCROLLINFO si;
    si.fMask = SIF_POS;
    si.nPos = pos;
    SetScrollInfo(bar, &si, redraw);
    return old;
}

void CWnd::SetScrollRange(int bar, int minPos, int maxPos, BOOL redraw) {
    SCROLLINFO si;
    si.fMask = SIF_RANGE;
    si.nMin = minPos, si.nMax = maxPos;
    SetScrollInfo(bar, &si, redraw);
}

bool CWnd::ScrollBarRects(int bar, CRect* barRect, CRect* thumb) {
    const DWORD flag = bar == SB_VERT ? WS_VSCROLL : WS_HSCROLL;
    if (!(m_style & flag) || !DrawsItself() || !m_widget)
        return false;
    const int W = m_widget->width(), H = m_widget->height();
    CRect in = m_insets;
    CRect b;
    if (bar == SB_VERT)
        b = CRect(W - in.right, in.top, W - in.right + kScrollBarSize, H - in.bottom);
    else
        b = CRect(in.left, H - in.bottom, W - in.right, H - in.bottom + kScrollBarSize);
    if (barRect)
        *barRect = b;
    if (thumb) {
        SCROLLINFO si;
        GetScrollInfo(bar, &si, SIF_ALL);
        const int length = bar == SB_VERT ? b.Height() : b.Width();
        const int track = std::max(0, length - 2 * kScrollBarSize);
        const int range = std::max(1, si.nMax - si.nMin + 1);
        const int page = si.nPage ? static_cast<int>(si.nPage) : 1;
        int size = std::clamp(track * page / range, std::min(track, 8), track);
        const int span = std::max(1, range - page);
        const int offset = range <= page ? 0 : (track - size) * (si.nPos - si.nMin) / span;
        const int start = kScrollBarSize + std::clamp(offset, 0, track - size);
        *thumb = bar == SB_VERT ? CRect(b.left, b.top + start, b.right, b.top + start + size)
                                : CRect(b.left + start, b.top, b.left + start + size, b.bottom);
    }
    return true;
}

void CWnd::DrawScrollBars(CDC& dc) {
    // A skin attached with SkinWndScroll: 16 x 16 cells, row 0 for the vertical bar
    // (up arrow, down arrow, track, thumb), row 1 for the horizontal one.
    auto* skin = static_cast<CBitmap*>(GetProp("OrvoSkinScroll"));
    const QImage* skinImage = skin && !skin->IsNull() ? skin->Image() : nullptr;
    for (int bar : {SB_VERT, SB_HORZ}) {
        CRect b, t;
        if (!ScrollBarRects(bar, &b, &t))
            continue;
        const CRect a1 = bar == SB_VERT ? CRect(b.left, b.top, b.right, b.top + kScrollBarSize)
                                        : CRect(b.left, b.top, b.left + kScrollBarSize, b.bottom);
        const CRect a2 = bar == SB_VERT
                             ? CRect(b.left, b.bottom - kScrollBarSize, b.right, b.bottom)
                             : CRect(b.right - kScrollBarSize, b.top, b.right, b.bottom);
        if (skinImage && skinImage->width() >= 64 && skinImage->height() >= 32) {
            CImageDC src(std::make_shared<QImage>(*skinImage));
            const int row = bar == SB_VERT ? 0 : 16;
            auto cell = [&](int index, const CRect& to) {
                dc.StretchBlt(to.left, to.top, to.Width(), to.Height(), &src, index * 16, row, 16,
                              16, SRCCOPY);
            };
            cell(2, b);
            cell(0, a1);
            cell(1, a2);
            cell(3, t);
            continue;
        }
        dc.FillSolidRect(b, RGB(0xE0, 0xE0, 0xE0));
        for (const CRect& a : {a1, a2}) {
            dc.FillSolidRect(a, RGB(0xC8, 0xC8, 0xC8));
            dc.Draw3dRect(a, RGB(255, 255, 255), RGB(0x80, 0x80, 0x80));
        }
        dc.FillSolidRect(t, RGB(0xA8, 0xA8, 0xA8));
        dc.Draw3dRect(t, RGB(255, 255, 255), RGB(0x60, 0x60, 0x60));
    }
}

bool CWnd::HandleScrollBarMouse(UINT msg, CPoint screen) {
    CRect w;
    GetWindowRect(&w);
    const CPoint p = screen - w.TopLeft();
    const UINT scrollMsg = m_thumb.bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
    if (msg == WM_NCLBUTTONDOWN) {
        for (int bar : {SB_VERT, SB_HORZ}) {
            CRect b, t;
            if (!ScrollBarRects(bar, &b, &t) || !b.PtInRect(p))
                continue;
            const UINT m = bar == SB_VERT ? WM_VSCROLL : WM_HSCROLL;
            const int along = bar == SB_VERT ? p.y - b.top : p.x - b.left;
            const int length = bar == SB_VERT ? b.Height() : b.Width();
            const int thumbStart = bar == SB_VERT ? t.top - b.top : t.left - b.left;
            const int thumbEnd = bar == SB_VERT ? t.bottom - b.top : t.right - b.left;
            UINT code = SB_ENDSCROLL;
            if (along < kScrollBarSize)
                code = SB_LINEUP;
            else if (along >= length - kScrollBarSize)
                code = SB_LINEDOWN;
            else if (along < thumbStart)
                code = SB_PAGEUP;
            else if (along >= thumbEnd)
                code = SB_PAGEDOWN;
            if (code == SB_ENDSCROLL) {
                m_thumb = {true, bar, along - thumbStart};
                SetCapture();
                return true;
            }
            SendMessage(m, MAKEWPARAM(code, 0), 0);
            SendMessage(m, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
            return true;
        }
        return false;
    }
    if (!m_thumb.active)
        return false;
    CRect b, t;
    if (!ScrollBarRects(m_thumb.bar, &b, &t))
        return false;
    SCROLLINFO si;
    GetScrollInfo(m_thumb.bar, &si, SIF_ALL);
    const int along = (m_thumb.bar == SB_VERT ? p.y - b.top : p.x - b.left) - m_thumb.grabOffset;
    const int length = m_thumb.bar == SB_VERT ? b.Height() : b.Width();
    const int size = m_thumb.bar == SB_VERT ? t.Height() : t.Width();
    const int track = std::max(1, length - 2 * kScrollBarSize - size);
    const int range = si.nMax - si.nMin + 1 - std::max(1, static_cast<int>(si.nPage));
    const int pos = si.nMin + std::clamp((along - kScrollBarSize) * std::max(0, range) / track, 0,
                                         std::max(0, range));
    m_scroll[m_thumb.bar].nTrackPos = pos;
    if (msg == WM_MOUSEMOVE) {
        SendMessage(scrollMsg, MAKEWPARAM(SB_THUMBTRACK, pos), 0);
    } else {
        m_thumb.active = false;
        if (GetCapture() == this)
            ReleaseCapture();
        SendMessage(scrollMsg, MAKEWPARAM(SB_THUMBPOSITION, pos), 0);
        SendMessage(scrollMsg, MAKEWPARAM(SB_ENDSCROLL, 0), 0);
    }
    return true;
}

// ---- timers ---------------------------------------------------------------------

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    if (!m_hWnd)
        return 0;
    WindowRegistry::SetTimer(m_hWnd, id, elapseMs);
    return id == 0 ? 1 : id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return WindowRegistry::KillTimer(m_hWnd, id);
}

} // namespace platform::ui
