// CWnd: the retained image, invalidation, the default frame and the colours of controls.
#include <QPainter>
#include <QWidget>

#include "CMenu.h"
#include "CWnd.h"
#include "InputState.h"
#include "WinApi.h"

using platform::ui::detail::kCaption;
using platform::ui::detail::kFrame;

// Fits the retained image to the widget, keeping the old picture at the top left and filling new
// area with black. A new image replaces the old one, so a holder of the previous shared pointer
// keeps an unchanged picture.
void CWnd::ResizeSurface() {
    if (!m_widget)
        return;
    // A QImage without width or height is null and cannot be painted on, hence at least 1 x 1.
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

// Brings the retained image up to date by sending the frame, background and paint messages in that
// order, each drawing over the last. The handle is looked up between them because a handler may
// destroy the window.
void CWnd::PaintIfInvalid() {
    if (!m_invalid || !m_hWnd || m_inPaint)
        return;
    // Cleared before the messages go out, so an Invalidate from a handler survives and leads to
    // another pass; m_inPaint stops that pass from starting inside this one.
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

// Asks Qt to show what was drawn outside a paint pass. It leaves m_invalid alone, so the drawing
// is not wiped by a new erase and paint.
void CWnd::SurfaceChanged() {
    if (m_widget && !m_inPaint)
        m_widget->update();
}

// In window coordinates, shared by drawing and hit testing so that both agree. In a window 200
// wide the box runs from 182 - kFrame to 198 - kFrame. Empty when there is no box.
CRect CWnd::CloseBoxRect() const {
    if ((m_style & WS_CAPTION) != WS_CAPTION || !(m_style & WS_SYSMENU) || !m_widget)
        return {};
    constexpr int kBoxWidth = 16, kBoxHeight = 14;
    const int right = m_widget->width() - kFrame - 2;
    const int top = kFrame + (kCaption - kBoxHeight) / 2;
    return {right - kBoxWidth, top, right, top + kBoxHeight};
}

void CWnd::DrawDefaultFrame() {
    if (m_insets.left == 0 && m_insets.top == 0)
        return;
    CWindowDC dc(this);
    CRect w;
    GetWindowRect(&w);
    const int W = w.Width(), H = w.Height();
    // Four strips along the edges, so the client area is left untouched.
    dc.FillSolidRect(0, 0, W, m_insets.top, RGB(212, 208, 200));
    dc.FillSolidRect(0, 0, m_insets.left, H, RGB(212, 208, 200));
    dc.FillSolidRect(W - m_insets.right, 0, m_insets.right, H, RGB(212, 208, 200));
    dc.FillSolidRect(0, H - m_insets.bottom, W, m_insets.bottom, RGB(212, 208, 200));
    if ((m_style & WS_CAPTION) == WS_CAPTION) {
        dc.FillSolidRect(kFrame, kFrame, W - 2 * kFrame, kCaption, RGB(10, 36, 106));
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(RGB(255, 255, 255));
        CRect box = CloseBoxRect();
        CRect t(kFrame + 4, kFrame, (box.IsRectEmpty() ? W - kFrame : box.left) - 4,
                kFrame + kCaption);
        dc.DrawText(m_text, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
        if (!box.IsRectEmpty()) {
            // The close box sends SC_CLOSE; greyed when the window menu's Close is.
            const bool greyed = m_sysMenu && (m_sysMenu->GetMenuState(SC_CLOSE, MF_BYCOMMAND) &
                                              (MF_GRAYED | MF_DISABLED));
            dc.DrawFrameControl(&box, DFC_CAPTION,
                                DFCS_CAPTIONCLOSE | (m_closeBoxPressed ? DFCS_PUSHED : 0) |
                                    (greyed ? DFCS_INACTIVE : 0));
        }
    }
}

QImage CWnd::GrabImage() {
    if (!m_widget)
        return {};
    // Paints the window and its children before the grab. The child list is copied because paint
    // handlers may change it during the loop.
    std::function<void(CWnd*)> paintAll = [&](CWnd* w) {
        w->PaintIfInvalid();
        for (CWnd* c : std::vector<CWnd*>(w->m_children))
            if (c->m_style & WS_CHILD)
                paintAll(c);
    };
    paintAll(this);
    return m_widget->grab().toImage();
}

// Sends nothing itself: the paint messages follow when PaintIfInvalid next runs.
void CWnd::Invalidate(BOOL) {
    m_invalid = true;
    if (m_widget)
        m_widget->update();
}

// The whole window is marked, whatever rectangle is given.
void CWnd::InvalidateRect(const CRect*, BOOL erase) {
    Invalidate(erase);
}

// Painting into the image happens even for a hidden window; the immediate transfer to the screen
// needs a visible one.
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

// Copies the part of the parent's image that lies under this child, which makes the child look
// transparent. The parent is painted first so the copy is not out of date.
void CWnd::DrawParentBackground(CDC& dc) {
    if (!m_parent || !(m_style & WS_CHILD))
        return;
    m_parent->PaintIfInvalid();
    auto surface = m_parent->Surface();
    if (!surface || !m_widget)
        return;
    const QRect g = m_widget->geometry(); // in the parent's window coordinates
    // The copy starts at the child's outer corner while dc starts at its client corner. With a
    // left inset of 2 the image is drawn at -2, so its third column lands on client x 0.
    dc.DrawImage(-m_insets.left, -m_insets.top, surface->copy(g));
}

CBrush* CWnd::EraseAsControl(CDC& dc, UINT kind) {
    DrawParentBackground(dc);
    CBrush* brush = QueryCtlColor(&dc, kind);
    CRect c;
    GetClientRect(&c);
    // With a null or hollow brush the parent's background stays visible.
    if (brush && !brush->IsNull() && !brush->IsHollow())
        dc.FillRect(c, brush);
    return brush;
}

// Asks the parent for the colours, or the control itself when it has no parent. The info lives on
// the stack, so a handler may use its pointer during the message but must not keep it.
CBrush* CWnd::QueryCtlColor(CDC* dc, UINT kind) {
    platform::ui::CtlColorInfo info{this, kind};
    LRESULT r = 0;
    if (m_parent)
        r = m_parent->SendMessage(WM_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                                  reinterpret_cast<LPARAM>(&info));
    else
        r = SendMessage(platform::ui::WM_REFLECT_CTLCOLOR, reinterpret_cast<WPARAM>(dc),
                        reinterpret_cast<LPARAM>(&info));
    return reinterpret_cast<CBrush*>(r);
}
