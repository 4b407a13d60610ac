/*
 * Turns mouse, key and BM_ messages into button state and paints the button from that state.
 * DefWindowProc updates the hover and press flags and invalidates; the WM_PAINT that follows reads
 * them through DrawButton, which chooses the drawing by style. A release inside, the space key and
 * BM_CLICK all end in Click. Hover and press share the one mouse capture, so the flags must be
 * settled before the capture is given back.
 */
#include "CButton.h"

#include <QWidget>

void CButton::SetCheck(int check) {
    if (m_check != check) {
        m_check = check;
        Invalidate();
    }
}

void CButton::SetButtonStyle(UINT style, BOOL redraw) {
    // Replaces the type bits alone; the other style bits stay as they were.
    m_style = (m_style & ~BS_TYPEMASK) | (style & BS_TYPEMASK);
    if (redraw)
        Invalidate();
}

// The auto styles change their check before BN_CLICKED goes out, so a handler that calls GetCheck
// reads the new state. The other styles keep their check and just notify.
void CButton::Click() {
    const UINT t = GetButtonStyle();
    if (t == BS_AUTOCHECKBOX)
        SetCheck(m_check ? BST_UNCHECKED : BST_CHECKED);
    if (t == BS_AUTORADIOBUTTON && m_parent) {
        // Auto radio buttons under the same parent act as one group: the others are cleared, then
        // this one is set, even if it was checked already.
        for (CWnd* s : m_parent->Children())
            if (auto* b = dynamic_cast<CButton*>(s);
                b && b != this && b->GetButtonStyle() == BS_AUTORADIOBUTTON)
                b->SetCheck(BST_UNCHECKED);
        SetCheck(BST_CHECKED);
    }
    // Comes last because the handler can run any code of the parent; Click reads no member after
    // it.
    NotifyParent(BN_CLICKED);
}

LRESULT CButton::DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
    case BM_GETCHECK:
        return m_check;
    case BM_SETCHECK:
        SetCheck(static_cast<int>(wParam));
        return 0;
    case BM_GETSTATE:
        // Bit 0 is the check and 4 means held down, so a checked button under a press inside it
        // gives 5.
        return (m_check ? 1 : 0) | (IsPressedDown() ? 4 : 0);
    case BM_SETSTYLE:
        SetButtonStyle(static_cast<UINT>(wParam), static_cast<BOOL>(lParam));
        return 0;
    case BM_CLICK:
        if (IsWindowEnabled())
            Click();
        return 0;
    case WM_ERASEBKGND:
        return TRUE; // drawn with the button in WM_PAINT
    case WM_PAINT: {
        CPaintDC dc(this);
        DrawButton(dc);
        return 0;
    }
    case WM_MOUSEMOVE: {
        CRect c;
        GetClientRect(&c);
        const bool inside = c.PtInRect(CPoint(lParam));
        // Repaints when the hover or the inside part of a press changes; moves within the button
        // draw nothing.
        if (inside != m_hot || (m_pressed && inside != m_pressedInside)) {
            m_hot = inside;
            // Leaving during a press lets the button up and coming back pushes it down again,
            // while m_pressed stays set until the release.
            if (m_pressed)
                m_pressedInside = inside;
            Invalidate();
        }
        // Hover tracking: keep the mouse until it leaves (no leave events under capture).
        if (inside && !m_pressed && GetCapture() != this)
            SetCapture();
        else if (!inside && !m_pressed && GetCapture() == this)
            ReleaseCapture();
        return 0;
    }
    case WM_LBUTTONDOWN:
    case WM_LBUTTONDBLCLK:
        if (!IsWindowEnabled())
            return 0;
        m_pressed = m_pressedInside = true;
        // With the capture the release arrives even when the mouse has left the button, so
        // m_pressed cannot stay set.
        SetCapture();
        if (GetButtonStyle() != BS_GROUPBOX)
            SetFocus();
        Invalidate();
        return 0;
    case WM_LBUTTONUP: {
        if (!m_pressed)
            return 0;
        CRect c;
        GetClientRect(&c);
        const bool inside = c.PtInRect(CPoint(lParam));
        // Cleared before ReleaseCapture, so that WM_CAPTURECHANGED does not take the release for a
        // lost press. Click follows when the state is settled.
        m_pressed = m_pressedInside = false;
        m_hot = inside;
        if (GetCapture() == this)
            ReleaseCapture();
        Invalidate();
        if (inside)
            Click();
        return 0;
    }
    case WM_CAPTURECHANGED:
        // Another window took the capture during a press: the press is dropped, and a later
        // release finds m_pressed false and sends no click.
        if (m_pressed && GetCapture() != this) {
            m_pressed = m_pressedInside = false;
            Invalidate();
        }
        return 0;
    case WM_KEYDOWN:
        if (wParam == VK_SPACE && IsWindowEnabled()) {
            Click();
            return 0;
        }
        return CWnd::DefWindowProc(message, wParam, lParam);
    default:
        return CWnd::DefWindowProc(message, wParam, lParam);
    }
}

void CButton::DrawButton(CDC& dc) {
    switch (GetButtonStyle()) {
    case BS_CHECKBOX:
    case BS_AUTOCHECKBOX:
        DrawCheck(dc, false);
        break;
    case BS_RADIOBUTTON:
    case BS_AUTORADIOBUTTON:
        DrawCheck(dc, true);
        break;
    case BS_GROUPBOX: {
        EraseAsControl(dc, CTLCOLOR_STATIC);
        CRect c;
        GetClientRect(&c);
        CBrush frame(RGB(160, 160, 160));
        dc.FrameRect(CRect(c.left, c.top + 6, c.right, c.bottom), &frame);
        // Opaque text paints its background over the frame line and so makes the gap for the
        // caption; the frame has to be drawn first.
        dc.SetBkMode(OPAQUE);
        CRect t(c.left + 8, c.top, c.right - 8, c.top + 14);
        CSize ext = dc.GetTextExtent(m_text);
        t.right = std::min(t.right, t.left + ext.cx + 4);
        dc.DrawText(" " + m_text + " ", &t, DT_LEFT | DT_SINGLELINE);
        break;
    }
    default:
        DrawPush(dc);
        break;
    }
}

void CButton::DrawPush(CDC& dc) {
    CRect c;
    GetClientRect(&c);
    const bool enabled = IsWindowEnabled();
    const bool down = IsPressedDown();
    dc.FillSolidRect(c, down    ? RGB(204, 228, 247)
                        : m_hot ? RGB(229, 241, 251)
                                : RGB(225, 225, 225));
    const bool isDefault = GetButtonStyle() == BS_DEFPUSHBUTTON || GetFocus() == this;
    CBrush border(isDefault || m_hot ? RGB(0, 120, 215) : RGB(173, 173, 173));
    dc.FrameRect(c, &border);
    dc.SetBkMode(TRANSPARENT);
    dc.SetTextColor(enabled ? RGB(0, 0, 0) : RGB(131, 131, 131));
    CRect t = c;
    if (down)
        t.OffsetRect(1, 1);
    dc.DrawText(m_text, &t, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
}

void CButton::DrawCheck(CDC& dc, bool radio) {
    EraseAsControl(dc, CTLCOLOR_STATIC);
    CRect c;
    GetClientRect(&c);
    const int box = 13;
    // Centres the 13-pixel box in height: a client height of 20 gives top 3 and bottom 16.
    const int top = (c.Height() - box) / 2;
    CRect b(c.left, top, c.left + box, top + box);
    if (radio) {
        CBrush white(RGB(255, 255, 255));
        CPen pen(PS_SOLID, 1, RGB(51, 51, 51));
        CBrush* ob = dc.SelectObject(&white);
        CPen* op = dc.SelectObject(&pen);
        dc.Ellipse(b.left, b.top, b.right, b.bottom);
        if (m_check) {
            CBrush dot(RGB(0, 0, 0));
            dc.SelectObject(&dot);
            dc.Ellipse(b.left + 4, b.top + 4, b.right - 4, b.bottom - 4);
        }
        // The dc keeps the pointers it is given, so the former brush and pen go back before white
        // and pen leave scope.
        dc.SelectObject(ob);
        dc.SelectObject(op);
    } else {
        dc.FillSolidRect(b, RGB(255, 255, 255));
        CBrush frame(RGB(51, 51, 51));
        dc.FrameRect(b, &frame);
        if (m_check) {
            CPen pen(PS_SOLID, 2, RGB(0, 0, 0));
            CPen* op = dc.SelectObject(&pen);
            dc.MoveTo(b.left + 3, b.top + 6);
            dc.LineTo(b.left + 5, b.top + 9);
            dc.LineTo(b.left + 10, b.top + 3);
            dc.SelectObject(op);
        }
    }
    CRect t(b.right + 4, c.top, c.right, c.bottom);
    dc.SetBkMode(TRANSPARENT);
    if (!IsWindowEnabled())
        dc.SetTextColor(RGB(131, 131, 131));
    dc.DrawText(m_text, &t, DT_LEFT | DT_VCENTER | DT_SINGLELINE);
}
