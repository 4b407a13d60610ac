/*
 * Hosts the video widget and ties it to a display window. CreateQtWidget must have run before
 * Register can succeed; after that, widget resizes reach the display library through the installed
 * handler, while mouse messages go to the parent.
 */
#include "CVideoAreaCtrl.h"

#include "VideoWidget.h"
#include "platform/ui/CBitmap.h"
#include "platform/ui/HostWidget.h"

#include <algorithm>

QWidget* CVideoAreaCtrl::CreateQtWidget(QWidget* parent) {
    m_video = platform::ui::MakeHost<orvo::mainwnd::VideoWidget>(this, parent);
    m_video->SetIconLoader([](unsigned id) {
        CBitmap bitmap;
        return bitmap.LoadBitmap(id) && bitmap.Image() ? bitmap.Image()->copy(0, 0, 16, 16)
                                                       : QImage();
    });
    return m_video;
}

DISPLAY_WINDOW CVideoAreaCtrl::Register() {
    if (!m_video)
        return 0;
    CRect client;
    GetClientRect(&client);
    // A collapsed control is still registered as at least 1 x 1.
    const DISPLAY_WINDOW window =
        m_video->RegisterWithDisplay(std::max(1, client.Width()), std::max(1, client.Height()));
    // The handler holds the window by value, and a refused registration installs none.
    if (window != 0)
        m_video->SetResizeHandler([window](int32_t width, int32_t height) {
            DISPLAY_SetWindowSize(window, width, height);
        });
    return window;
}

LRESULT CVideoAreaCtrl::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
    case WM_LBUTTONDOWN:
    case WM_LBUTTONUP:
    case WM_LBUTTONDBLCLK:
    case WM_RBUTTONDOWN:
    case WM_RBUTTONUP:
    case WM_RBUTTONDBLCLK:
        if (CWnd* parent = GetParent()) {
            // The point goes through screen coordinates: (5, 5) in a control placed at (100, 40)
            // of the parent's client area arrives as (105, 45).
            CPoint p(lParam);
            ClientToScreen(&p);
            parent->ScreenToClient(&p);
            return parent->SendMessage(message, wParam, MAKELPARAM(p.x, p.y));
        }
        return 0;
    default:
        return CStatic::DefWindowProc(message, wParam, lParam);
    }
}
