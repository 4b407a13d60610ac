#pragma once
/**
 * The painted close button of CMyDialog's caption: two images (normal, hot)
 * drawn into the window DC, a rectangle in screen coordinates once drawn, and
 * a message posted to the owner on a click (press and release inside).
 * GUI thread only.
 */
#include "platform/ui/CWnd.h"
#include "platform/ui/CommonControls.h"

class CTitleCloseBtn {
public:
    CTitleCloseBtn();
    virtual ~CTitleCloseBtn() = default;

    /** Loads the two-image bitmap and stores what a click posts. FALSE when the bitmap is missing.
     */
    BOOL Create(HWND owner, UINT bitmapId, UINT message, WPARAM wParam);
    /** Places the button rightMargin pixels from the band's right edge and draws image 0 into the
     * band. */
    void DrawOnCaption(CDC* bandDC, int rightMargin);
    /** Draws image state (0 normal, 1 hot) at the button's place in the window DC. */
    void DrawState(CDC* windowDC, int state);
    /** Whether the screen point lies in the button (false until it was drawn once). */
    BOOL HitTest(int x, int y) const;
    void OnMouseMove(CDC* windowDC, int x, int y);
    void OnLButtonDown(CDC* windowDC, int x, int y);
    void OnLButtonUp(CDC* windowDC, int x, int y);
    /** Forgets a press (the owner lost the mouse) and shows the normal image. */
    void CancelPress(CDC* windowDC);

    CRect GetRect() const { return m_rect; }
    BOOL IsPressed() const { return m_pressed; }
    int GetDrawnState() const { return m_drawnState; }

private:
    HWND m_owner = nullptr;
    COLORREF m_transparent = 0xFFFF00; // red 0, green 255, blue 255
    CRect m_rect;
    CSize m_size;
    CImageList m_images;
    BOOL m_pressed = FALSE;
    UINT m_message = 0;
    WPARAM m_wParam = 0;
    bool m_placed = false;
    int m_drawnState = -1;
};
