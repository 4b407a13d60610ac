#pragma once
// Shared by the tests of the controls of the later views: a popup host window
// and mouse messages sent as the layer delivers them (client coordinates).
#include <vector>

#include "UiTestSupport.h"
#include "platform/ui/CWnd.h"

namespace view_controls_test {

inline LPARAM At(int x, int y) {
    return MAKELPARAM(x, y);
}
inline void Press(CWnd& w, int x, int y) {
    w.SendMessage(WM_LBUTTONDOWN, MK_LBUTTON, At(x, y));
}
inline void Drag(CWnd& w, int x, int y) {
    w.SendMessage(WM_MOUSEMOVE, MK_LBUTTON, At(x, y));
}
inline void Hover(CWnd& w, int x, int y) {
    w.SendMessage(WM_MOUSEMOVE, 0, At(x, y));
}
inline void Release(CWnd& w, int x, int y) {
    w.SendMessage(WM_LBUTTONUP, 0, At(x, y));
}

/** A top-level window that records the messages the controls send or post to it. */
class CRecorder : public CWnd {
public:
    std::vector<MSG> got;
    LRESULT WindowProc(UINT message, WPARAM wParam, LPARAM lParam) override {
        if (message == WM_VSCROLL || message == WM_VSCROLLBAR_MOVED ||
            message == WM_CALENDAR_CHANGED || message == WM_COMMAND)
            got.push_back(MSG{m_hWnd, message, wParam, lParam, {}});
        return CWnd::WindowProc(message, wParam, lParam);
    }
    int Count(UINT message) const {
        int n = 0;
        for (const MSG& m : got)
            n += m.message == message;
        return n;
    }
};

} // namespace view_controls_test
