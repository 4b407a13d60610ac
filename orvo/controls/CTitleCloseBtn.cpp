/*
 * Paints a two-state button into a window's caption and turns a press and release inside it into a
 * message posted to the owner. Create loads the images, and DrawOnCaption fixes the button's
 * place; until both have run, HitTest fails and DrawState draws nothing. The mouse handlers take
 * screen coordinates and redraw through DrawState.
 */
#include "CTitleCloseBtn.h"

CTitleCloseBtn::CTitleCloseBtn() = default;

BOOL CTitleCloseBtn::Create(HWND owner, UINT bitmapId, UINT message, WPARAM wParam) {
    CBitmap bmp;
    if (!bmp.LoadBitmap(bitmapId))
        return FALSE;
    // The bitmap holds both images side by side: a 36 x 16 bitmap gives a button of 18 x 16.
    m_size = CSize(bmp.GetSize().cx / 2, bmp.GetSize().cy);
    m_images.Create(m_size.cx, m_size.cy, ILC_COLOR32, 0, 1);
    m_images.Add(&bmp, RGB(0xC0, 0xC0, 0xC0));
    m_owner = owner, m_message = message, m_wParam = wParam;
    return TRUE;
}

void CTitleCloseBtn::DrawOnCaption(CDC* band, int rightMargin) {
    CWnd* owner = CWnd::FromHandle(m_owner);
    if (!band || !owner || m_images.GetImageCount() < 1)
        return;
    CRect w;
    owner->GetWindowRect(&w);
    // For a window 400 wide, a button 18 wide and a margin of 6, x is 376 and the button ends at
    // 394.
    const int x = w.Width() - m_size.cx - rightMargin;
    m_rect = CRect(x, 4, x + m_size.cx, 4 + m_size.cy);
    // Image 0 through a memory DC, copied with the key colour left out.
    CBitmap img;
    img.Attach(m_images.Image(0).convertToFormat(QImage::Format_RGB32));
    CDC mem;
    mem.CreateCompatibleDC(band);
    mem.SelectObject(&img);
    band->TransparentBlt(m_rect.left, m_rect.top, m_size.cx, m_size.cy, &mem, 0, 0, m_size.cx,
                         m_size.cy, m_transparent);
    // Up to here the rectangle is relative to the window, as the band needs it. From now on it is
    // in screen coordinates for HitTest, and DrawState subtracts the window's origin again.
    m_rect.OffsetRect(w.left, w.top);
    m_placed = true;
    m_drawnState = 0;
}

void CTitleCloseBtn::DrawState(CDC* windowDC, int state) {
    CWnd* owner = CWnd::FromHandle(m_owner);
    if (!windowDC || !owner || !m_placed || state < 0 || state >= m_images.GetImageCount())
        return;
    CRect w;
    owner->GetWindowRect(&w);
    CBitmap img;
    img.Attach(m_images.Image(state).convertToFormat(QImage::Format_RGB32));
    CDC mem;
    mem.CreateCompatibleDC(windowDC);
    mem.SelectObject(&img);
    windowDC->TransparentBlt(m_rect.left - w.left, m_rect.top - w.top, m_size.cx, m_size.cy, &mem,
                             0, 0, m_size.cx, m_size.cy, m_transparent);
    m_drawnState = state;
}

BOOL CTitleCloseBtn::HitTest(int x, int y) const {
    return m_placed && m_rect.PtInRect({x, y});
}

void CTitleCloseBtn::OnMouseMove(CDC* dc, int x, int y) {
    if (HitTest(x, y)) {
        CWnd::SetCursor(IDC_ARROW);
        DrawState(dc, 1);
    } else {
        DrawState(dc, 0);
    }
}

void CTitleCloseBtn::OnLButtonDown(CDC* dc, int x, int y) {
    if (HitTest(x, y)) {
        DrawState(dc, 1);
        m_pressed = TRUE;
    }
}

void CTitleCloseBtn::OnLButtonUp(CDC* dc, int x, int y) {
    // m_pressed is set only by a press inside, so dragging in from elsewhere and releasing posts
    // nothing.
    if (HitTest(x, y) && m_pressed) {
        DrawState(dc, 0);
        PostMessage(m_owner, m_message, m_wParam, MAKELPARAM(x, y));
    }
    // Cleared wherever the release lands, so that an abandoned press cannot pair with a later
    // release.
    m_pressed = FALSE;
}

void CTitleCloseBtn::CancelPress(CDC* dc) {
    m_pressed = FALSE;
    DrawState(dc, 0);
}
