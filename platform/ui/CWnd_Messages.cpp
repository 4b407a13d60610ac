// CWnd: sending and posting, the message-map search and the default processing.
#include "CMenu.h"
#include "CWnd.h"
#include "InputState.h"
#include "WinApi.h"

using platform::ui::EntryKind;
using platform::ui::MessageEntry;
using platform::ui::MessageMap;
using platform::ui::detail::kFrame;

// The root of the chain of maps: its null base ends the search loops, and having no entries it
// matches nothing.
const MessageMap* CWnd::GetThisMessageMap() {
    static const MessageMap map{nullptr, {}};
    return &map;
}
const MessageMap* CWnd::GetMessageMap() const {
    return GetThisMessageMap();
}

// Runs the message through WindowProc at once and returns its result. On a thread other than the
// GUI thread the call goes through the global function by handle, so the handlers are not entered
// directly from here.
LRESULT CWnd::SendMessage(UINT message, WPARAM wParam, LPARAM lParam) {
    if (!m_hWnd)
        return 0;
    if (!platform::ui::IsGuiThread())
        return ::SendMessage(m_hWnd, message, wParam, lParam);
    // Handlers send further messages, so the outer message is put back afterwards; otherwise
    // Default() in the outer handler would repeat the parameters of the inner one.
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
    return ::PostMessage(m_hWnd, message, wParam, lParam);
}

// Sends a message translated from a Qt event and lends DefWindowProc the Qt handling of that
// event. A handler that does not reach the default processing thereby suppresses what Qt would
// have done. The function is held by pointer, so it has to live until this call returns; the
// previous one is restored for nested events.
LRESULT CWnd::DispatchWithQtDefault(UINT msg, WPARAM wp, LPARAM lp,
                                    const std::function<bool()>& qtDefault) {
    const HWND self = m_hWnd;
    const auto* savedFn = m_qtDefault;
    const UINT savedMsg = m_qtDefaultMsg;
    m_qtDefault = &qtDefault, m_qtDefaultMsg = msg, m_qtDefaultResult = true;
    const LRESULT r = SendMessage(msg, wp, lp);
    if (FromHandle(self) == this)
        m_qtDefault = savedFn, m_qtDefaultMsg = savedMsg;
    return r;
}

// The message map has the first say; what it leaves unhandled goes to the default processing.
LRESULT CWnd::WindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    LRESULT result = 0;
    if (!OnWndMsg(message, wParam, lParam, &result))
        result = DefWindowProc(message, wParam, lParam);
    return result;
}

// TRUE means handled, with the answer in result. WM_COMMAND and WM_NOTIFY are split off because
// their entries are matched by id and code, not by the message number alone.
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
    // The search starts at the map from GetMessageMap and follows the base links; the first match
    // ends it, so an entry nearer the start hides those behind it.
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

// wParam holds the id in its low word and the notification code in its high word. The handler's
// return value is dropped, as OnWndMsg answers 0 for a handled command.
BOOL CWnd::OnCommand(WPARAM wParam, LPARAM lParam) {
    // A control id above 65535 arrives cut to its low 16 bits, as on Windows.
    const UINT id = LOWORD(wParam);
    const UINT code = HIWORD(wParam);
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageEntry& e : map->entries) {
            if (e.message != WM_COMMAND || e.code != code)
                continue;
            // The entry's id is cut the same way as the one that arrived: an entry for 70000
            // matches 70000 - 65536 = 4464.
            if ((e.kind == EntryKind::Command && LOWORD(e.id) == id) ||
                (e.kind == EntryKind::CommandRange && id >= e.id && id <= e.lastId)) {
                e.handler(this, wParam, lParam, id);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// A reflecting entry in the sending control ends the search, and this window's own entries are
// then not consulted. A null header counts as unhandled.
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
    const UINT id = LOWORD(hdr->idFrom);
    for (const MessageMap* map = GetMessageMap(); map; map = map->base) {
        for (const MessageEntry& e : map->entries) {
            if (e.code != hdr->code)
                continue;
            if ((e.kind == EntryKind::Notify && LOWORD(e.id) == id) ||
                (e.kind == EntryKind::NotifyRange && id >= e.id && id <= e.lastId)) {
                *result = e.handler(this, 0, lParam, id);
                return TRUE;
            }
        }
    }
    return FALSE;
}

// Called by QtKeyPress for the focus window and its parents before a key is dispatched; an
// override that returns TRUE consumes the key.
BOOL CWnd::PreTranslateMessage(MSG*) {
    return FALSE;
}

// Repeats the current message with the parameters it arrived with, so values a handler has changed
// in its own arguments are not passed on. It relies on m_current, which SendMessage sets, and so
// belongs inside a handler.
LRESULT CWnd::Default() {
    return DefWindowProc(m_current.message, m_current.wParam, m_current.lParam);
}

// The LRESULT of the default processing carries the brush pointer; 0 becomes a null brush.
CBrush* CWnd::OnCtlColor(CDC*, CWnd*, UINT) {
    return reinterpret_cast<CBrush*>(Default());
}

LRESULT CWnd::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    // The Qt handling of the event being translated, once.
    if (m_qtDefault && message == m_qtDefaultMsg) {
        const auto* fn = m_qtDefault;
        // Cleared before the call, so that the same message arriving again from inside the Qt
        // handling does not run it a second time.
        m_qtDefault = nullptr;
        m_qtDefaultResult = (*fn)();
    }
    switch (message) {
    case WM_CREATE:
        return 0;
    case WM_NCCALCSIZE: {
        // The frame of the style: rgrc[0] goes from the window to the client rectangle.
        if (auto* p = reinterpret_cast<NCCALCSIZE_PARAMS*>(lParam)) {
            const CRect in = ComputeInsets();
            p->rgrc[0] = CRect(p->rgrc[0].left + in.left, p->rgrc[0].top + in.top,
                               p->rgrc[0].right - in.right, p->rgrc[0].bottom - in.bottom);
        }
        return 0;
    }
    case WM_NCPAINT: {
        DrawDefaultFrame();
        CWindowDC dc(this);
        DrawScrollBars(dc);
        return 0;
    }
    case WM_NCACTIVATE: {
        // The system draws its caption (and the frame's scroll bars) again on activation
        // changes.
        DrawDefaultFrame();
        CWindowDC dc(this);
        DrawScrollBars(dc);
        return TRUE;
    }
    case WM_ERASEBKGND: {
        // wParam carries the address of a CDC object, as PaintIfInvalid passes it, and not a
        // device handle.
        auto* dc = reinterpret_cast<CDC*>(wParam);
        if (dc) {
            CRect r;
            GetClientRect(&r);
            dc->FillSolidRect(r, GetSysColor(COLOR_BTNFACE));
        }
        return TRUE;
    }
    // Reached when the window asked has not chosen a brush: the question goes on to the control
    // itself, whose answer is returned to QueryCtlColor. The test against this keeps a window from
    // passing its own question back to itself.
    case WM_CTLCOLOR: {
        auto* info = reinterpret_cast<platform::ui::CtlColorInfo*>(lParam);
        if (info && info->wnd && info->wnd != this)
            return info->wnd->SendMessage(platform::ui::WM_REFLECT_CTLCOLOR, wParam, lParam);
        return 0;
    }
    case WM_NCHITTEST: {
        CPoint p(lParam);
        CRect w;
        GetWindowRect(&w);
        // The point arrives in screen coordinates; the insets, scroll bars and close box are all
        // measured from the window's corner.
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
        // Tested before the caption, because the box lies inside it and would otherwise start a
        // drag.
        if (CloseBoxRect().PtInRect(p))
            return HTCLOSE;
        // The top kFrame rows count as border, not as caption.
        if ((m_style & WS_CAPTION) == WS_CAPTION && p.y < m_insets.top && p.y >= kFrame)
            return HTCAPTION;
        return HTBORDER;
    }
    case WM_NCLBUTTONDOWN:
    case WM_NCLBUTTONUP:
        return NcMouseDefault(message, wParam, lParam);
    case WM_SYSCOMMAND:
        // The low four bits are reserved for the system, so 0xF063 still counts as 0xF060,
        // SC_CLOSE.
        if ((wParam & 0xFFF0) == SC_CLOSE) {
            if (m_sysMenu &&
                (m_sysMenu->GetMenuState(SC_CLOSE, MF_BYCOMMAND) & (MF_GRAYED | MF_DISABLED)))
                return 0;
            if (!m_sysMenu && (m_style & WS_CAPTION) == WS_CAPTION)
                return 0; // no close command without a window menu
            // Posted, not sent, so the window is not destroyed while the handlers of the current
            // message are still running.
            PostMessage(WM_CLOSE);
        }
        return 0;
    // A handler that does not call the default processing keeps the window open.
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
    // A null pointer leaves the old text in place.
    case WM_SETTEXT:
        if (lParam)
            m_text = reinterpret_cast<const char*>(lParam);
        return TRUE;
    default:
        return 0;
    }
}

// Default action for the left button on the frame: scrolling, pressing the close box or starting a
// move. The hit code comes from WM_NCHITTEST and lParam is a screen position.
LRESULT CWnd::NcMouseDefault(UINT message, WPARAM hit, LPARAM lParam) {
    if (message == WM_NCLBUTTONDOWN) {
        if (hit == HTVSCROLL || hit == HTHSCROLL) {
            HandleScrollBarMouse(WM_NCLBUTTONDOWN, CPoint(lParam));
            return 0;
        }
        if (hit == HTCLOSE) {
            // Pressed until the release: the close command only when it ends on the box
            // (Qt keeps sending the pressed widget the pointer until the release).
            m_closeBoxPressed = true;
            Invalidate();
            return 0;
        }
        if (hit == HTCAPTION && !(m_style & WS_CHILD)) {
            CRect w;
            GetWindowRect(&w);
            m_dragging = true;
            // Keeps the pointer's offset inside the window, which QtMouse subtracts later. A
            // window at 100,50 pressed at 130,60 stores 30,10; with the pointer at 200,90 the
            // window goes to 170,80.
            m_dragStart = CPoint(lParam) - w.TopLeft();
        }
        return 0;
    }
    // WM_NCLBUTTONUP
    if (m_closeBoxPressed) {
        // Reset before the command is sent, since closing may destroy this object; no member is
        // touched after that call.
        m_closeBoxPressed = false;
        Invalidate();
        if (hit == HTCLOSE)
            SendMessage(WM_SYSCOMMAND, SC_CLOSE, lParam);
    }
    return 0;
}
