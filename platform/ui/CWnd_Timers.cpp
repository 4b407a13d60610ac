// CWnd: timers on the replaceable clock (WM_TIMER through the window registry).
#include "CWnd.h"
#include "WindowRegistry.h"

using platform::ui::WindowRegistry;

UINT_PTR CWnd::SetTimer(UINT_PTR id, UINT elapseMs, void*) {
    if (!m_hWnd)
        return 0;
    WindowRegistry::SetTimer(m_hWnd, id, elapseMs);
    return id == 0 ? 1 : id;
}

BOOL CWnd::KillTimer(UINT_PTR id) {
    return WindowRegistry::KillTimer(m_hWnd, id);
}
