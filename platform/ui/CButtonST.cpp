/*
 * Adds bitmaps, hover looks and press messages for the parent to CButton. DefWindowProc posts the
 * kit's message first and then lets the base class keep the press state and send the click; mouse
 * moves go to KitMouseMove instead of the base class. DrawButton picks image, key and colours by
 * whether the mouse is over the button or holds it down. The setters store a value and, if asked,
 * invalidate.
 */
#include "CButtonST.h"

#include <QWidget>

#include "Resources.h"

CButtonST::CButtonST() {
    m_colors[BTNST_COLOR_BK_IN] = GetSysColor(COLOR_BTNFACE);
    m_colors[BTNST_COLOR_FG_IN] = RGB(0, 0, 0);
    m_colors[BTNST_COLOR_BK_OUT] = GetSysColor(COLOR_BTNFACE);
    m_colors[BTNST_COLOR_FG_OUT] = RGB(0, 0, 0);
    m_colors[BTNST_COLOR_BK_FOCUS] = GetSysColor(COLOR_BTNFACE);
    m_colors[BTNST_COLOR_FG_FOCUS] = RGB(0, 0, 0);
}

DWORD CButtonST::SetBitmaps(UINT inId, COLORREF inKey, UINT outId, COLORREF outKey) {
    const QImage in = platform::ui::LoadResourceBitmap(inId);
    const QImage out = outId ? platform::ui::LoadResourceBitmap(outId) : QImage();
    return SetBitmaps(in, inKey, out, outKey);
}

// A null out image falls back to in together with its key, so one bitmap can serve both states.
// Returns 1 when in is null, otherwise 0.
DWORD CButtonST::SetBitmaps(const QImage& in, COLORREF inKey, const QImage& out, COLORREF outKey) {
    m_in = in, m_inKey = inKey;
    m_out = out.isNull() ? in : out, m_outKey = out.isNull() ? inKey : outKey;
    Invalidate();
    return in.isNull() ? 1 : 0;
}

DWORD CButtonST::SetAlign(int align, BOOL repaint) {
    m_align = align;
    if (repaint)
        Invalidate();
    return 0;
}

DWORD CButtonST::SetColor(int index, COLORREF color, BOOL repaint) {
    // Valid indexes run from 0 to BTNST_MAX_COLORS - 1; others return 1 and change nothing.
    if (index < 0 || index >= BTNST_MAX_COLORS)
        return 1;
    m_colors[index] = color;
    if (repaint)
        Invalidate();
    return 0;
}

DWORD CButtonST::DrawTransparent(BOOL repaint) {
    m_bDrawTransparent = TRUE;
    if (repaint)
        Invalidate();
    return 0;
}

DWORD CButtonST::DrawBorder(BOOL enable, BOOL repaint) {
    m_bDrawBorder = enable;
    if (repaint)
        Invalidate();
    return 0;
}

DWORD CButtonST::SetFlat(BOOL flat, BOOL repaint) {
    m_bIsFlat = flat;
    if (repaint)
        Invalidate();
    return 0;
}

void CButtonST::SetTooltipText(const CString& text) {
    // The tip lives in the widget, so the window must have been created before this call.
    if (m_widget)
        m_widget->setToolTip(QString::fromStdString(text));
}

void CButtonST::KitMouseMove(CPoint point) {
    CRect c;
    GetClientRect(&c);
    const bool inside = c.PtInRect(point);
    if (inside && !m_bMouseOnButton) {
        m_bMouseOnButton = TRUE;
        Invalidate();
    } else if (!inside && m_bMouseOnButton) {
        m_bMouseOnButton = FALSE;
        Invalidate();
    }
    // The base class answers IsHot from m_hot, so both hover flags are kept equal here.
    m_hot = m_bMouseOnButton;
    if (m_pressed)
        m_pressedInside = inside;
    // Track the pointer until it leaves (released by the move that leaves).
    if (inside && !m_pressed && GetCapture() != this)
        SetCapture();
    else if (!inside && !m_pressed && GetCapture() == this)
        ReleaseCapture();
}

LRESULT CButtonST::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case WM_MOUSEMOVE:
        KitMouseMove(CPoint(lParam));
        return 0;
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        // Posted rather than sent: the parent handles it from its queue, after the press has been
        // dealt with here.
        if (m_parent && IsWindowEnabled())
            m_parent->PostMessage(WM_BUTTON_PRESSED, m_id, 0);
        return CButton::DefWindowProc(message, wParam, lParam);
    case WM_LBUTTONUP:
        // m_pressed has to be read before the base class clears it. A release whose press did not
        // begin on this button is not reported.
        if (m_parent && IsWindowEnabled() && m_pressed)
            m_parent->PostMessage(WM_BUTTON_RELEASED, m_id, 0);
        {
            const LRESULT r = CButton::DefWindowProc(message, wParam, lParam);
            // The click sent by the base class may have destroyed the window, so the handle is
            // tested before the window is used again.
            if (m_hWnd) {
                CRect c;
                GetClientRect(&c);
                // The base class gave the capture back, and WM_CAPTURECHANGED may have cleared the
                // hover on the way; it is worked out anew from the release point.
                m_bMouseOnButton = c.PtInRect(CPoint(lParam));
                // Taken again for hover tracking, since without the capture the move that leaves
                // the button would not arrive here.
                if (m_bMouseOnButton && GetCapture() != this)
                    SetCapture();
            }
            return r;
        }
    case WM_CAPTURECHANGED:
        // Once the capture is gone no leaving move can be counted on, so the hover ends now. A
        // press in progress is left to the base class.
        if (GetCapture() != this && m_bMouseOnButton && !m_pressed) {
            m_bMouseOnButton = FALSE;
            Invalidate();
        }
        return CButton::DefWindowProc(message, wParam, lParam);
    default:
        return CButton::DefWindowProc(message, wParam, lParam);
    }
}

void CButtonST::DrawButton(CDC& dc) {
    CRect c;
    GetClientRect(&c);
    // A button held down shows its mouse-over look too.
    const bool over = m_bMouseOnButton || IsPressedDown();
    if (m_bDrawTransparent)
        DrawParentBackground(dc);
    else
        dc.FillSolidRect(c, m_colors[over ? BTNST_COLOR_BK_IN : BTNST_COLOR_BK_OUT]);
    const QImage& img = over ? m_in : m_out;
    const COLORREF key = over ? m_inKey : m_outKey;
    CRect text = c;
    if (!img.isNull()) {
        int x = 0, y = 0;
        if (m_align == ST_ALIGN_OVERLAP || m_align == ST_ALIGN_VERT) {
            x = (c.Width() - img.width()) / 2;
            // Image on top, caption below: an image 32 pixels high sits at y 2 and the caption
            // starts at 34.
            y = m_align == ST_ALIGN_VERT ? 2 : (c.Height() - img.height()) / 2;
            if (m_align == ST_ALIGN_VERT)
                text.top = y + img.height();
        } else if (m_align == ST_ALIGN_HORIZ_RIGHT) {
            // In a button 100 wide, an image 16 wide starts at x 81, and the caption ends there.
            x = c.right - img.width() - 3;
            y = (c.Height() - img.height()) / 2;
            text.right = x;
        } else {
            // An image 16 wide leaves the caption to start at x 19.
            x = 3;
            y = (c.Height() - img.height()) / 2;
            text.left = x + img.width();
        }
        // Shifted after the caption rectangle was derived from x and y; the caption makes its own
        // one-pixel shift below, so it does not move twice.
        if (IsPressedDown())
            x += 1, y += 1;
        dc.DrawImage(x, y, img, key);
    }
    if (m_bDrawBorder) {
        // Dark above and light below looks sunken, the reverse raised. A flat button gets the
        // raised edge just while the mouse is over it.
        if (IsPressedDown())
            dc.Draw3dRect(c, RGB(128, 128, 128), RGB(255, 255, 255));
        else if (!m_bIsFlat || over)
            dc.Draw3dRect(c, RGB(255, 255, 255), RGB(128, 128, 128));
    }
    if (!m_text.empty()) {
        dc.SetBkMode(TRANSPARENT);
        dc.SetTextColor(!IsWindowEnabled()
                            ? RGB(128, 128, 128)
                            : m_colors[over ? BTNST_COLOR_FG_IN : BTNST_COLOR_FG_OUT]);
        if (IsPressedDown())
            text.OffsetRect(1, 1);
        dc.DrawText(m_text, &text, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
    }
}
