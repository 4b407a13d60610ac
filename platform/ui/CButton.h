#pragma once
/**
 * Buttons drawn by the layer itself: push (and default push) buttons, check
 * boxes, radio buttons and group boxes. A click (press and release inside)
 * sends BN_CLICKED to the parent. BM_GETCHECK / BM_SETCHECK / BM_CLICK work as
 * messages. GUI thread only.
 */
#include "CWnd.h"

constexpr UINT BM_GETCHECK = 0x00F0, BM_SETCHECK = 0x00F1, BM_GETSTATE = 0x00F2,
               BM_SETSTYLE = 0x00F4, BM_CLICK = 0x00F5;
constexpr int BST_UNCHECKED = 0, BST_CHECKED = 1;

class CButton : public CWnd {
public:
    BOOL Create(const char* text, DWORD style, const CRect& rect, CWnd* parent, UINT id) {
        return CreateEx(0, "Button", text, style, rect, parent, id);
    }
    int GetCheck() const { return m_check; }
    void SetCheck(int check);
    UINT GetButtonStyle() const { return GetStyle() & BS_TYPEMASK; }
    void SetButtonStyle(UINT style, BOOL redraw = TRUE);
    bool IsPushButton() const {
        const UINT t = GetButtonStyle();
        return t == BS_PUSHBUTTON || t == BS_DEFPUSHBUTTON || t == BS_OWNERDRAW;
    }
    /** The mouse is over the button (hover highlight). */
    bool IsHot() const { return m_hot; }
    /** The left button went down on it and is still inside. */
    bool IsPressedDown() const { return m_pressed && m_pressedInside; }

    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    /** Draws the whole button into dc (client coordinates). Owner-drawn kits override it. */
    virtual void DrawButton(CDC& dc);
    void DrawPush(CDC& dc);
    void DrawCheck(CDC& dc, bool radio);
    void Click();

    int m_check = BST_UNCHECKED;
    bool m_hot = false;
    bool m_pressed = false;
    bool m_pressedInside = false;
};
