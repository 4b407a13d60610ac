// CWnd: rectangles, coordinates, moving, z-order, showing and enabling.
#include <QWidget>

#include "CWnd.h"
#include "WinApi.h"

// Converts between screen, window and client coordinates and applies moves, stacking and show or
// enable state to the Qt widget. ScreenRectOf supplies the outer rectangle that the conversions
// start from, and m_insets separates it from the client area. SetWindowPos and CenterWindow both
// end in MoveWindow, which takes a child's position relative to the parent's client area. Without
// a widget, rectangles come out empty and the changing calls do nothing.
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

// Runs from 0,0. A 200 x 100 window with insets of 3 left, 3 right, 20 top and 3 bottom gives 194
// x 77; insets larger than the window give 0, not a negative size.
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
    // Finds where the client origin lies on the screen and shifts the whole rectangle by it, so
    // its size stays the same.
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
    // Qt places a child from the corner of the parent's widget, frame included. With a left inset
    // of 3, client x 10 becomes widget x 13.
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
        // Read first because changing a window flag hides a Qt widget; a window that was visible
        // has to be shown again afterwards.
        const bool vis = m_widget->isVisible();
        m_widget->setWindowFlag(Qt::WindowStaysOnTopHint, top);
        m_exStyle = top ? (m_exStyle | WS_EX_TOPMOST) : (m_exStyle & ~WS_EX_TOPMOST);
        if (vis)
            m_widget->show();
    }
    CRect r;
    GetWindowRect(&r);
    // MoveWindow expects a child's position in the parent's client coordinates, so the values kept
    // for SWP_NOMOVE must be in them too.
    if ((m_style & WS_CHILD) && m_parent)
        m_parent->ScreenToClient(&r);
    if (flags & SWP_NOMOVE)
        x = r.left, y = r.top;
    if (flags & SWP_NOSIZE)
        cx = r.Width(), cy = r.Height();
    MoveWindow(x, y, cx, cy, !(flags & SWP_NOREDRAW));
    if (flags & SWP_FRAMECHANGED) {
        RecalcFrame();
        Invalidate();
    }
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
    // A top-level window is centred on its parent by default, and on the screen if the chosen
    // window is hidden.
    CWnd* rel = alternate ? alternate : (m_style & WS_CHILD ? nullptr : m_parent);
    if (rel && rel->m_widget && rel->IsWindowVisible())
        rel->GetWindowRect(&area);
    // An area from 100 with width 800 and a window of width 200 give 100 + 600 / 2 = 400.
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
    // The window's own state: a child shown inside a hidden parent still counts as shown here,
    // unlike in IsWindowVisible.
    const BOOL was =
        m_widget->isVisibleTo(m_widget->parentWidget() ? m_widget->parentWidget() : m_widget) &&
        !m_widget->isHidden();
    const bool show = cmd != SW_HIDE;
    if (show != static_cast<bool>(was))
        SendMessage(WM_SHOWWINDOW, show, 0);
    // The WM_SHOWWINDOW handler may have destroyed the window.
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
    // Equal values mean a change: disabled (1) and now enabled (1), or enabled (0) and now
    // disabled (0).
    if (wasDisabled == static_cast<BOOL>(enable))
        SendMessage(WM_ENABLE, enable, 0);
    Invalidate();
    return wasDisabled;
}

BOOL CWnd::IsWindowEnabled() const {
    return m_widget && !(m_style & WS_DISABLED);
}
