#pragma once
/**
 * CMyDialog: the base of the program's own pop-up dialogs. It paints its own
 * frame (a caption band from bitmap 132 with the title in white, the close
 * button at its right end, patterned left, right and bottom edges), a flat
 * 0xB4B4B4 client area, and makes statics draw black text transparently.
 * GUI thread only.
 */
#include "CTitleCloseBtn.h"
#include "platform/ui/CDialog.h"

class CMyDialog : public CDialog {
public:
    static constexpr COLORREF kBackground = RGB(0xB4, 0xB4, 0xB4);
    static constexpr int kCaptionBand = 30;

    CMyDialog(UINT templateId, CWnd* parent);
    ~CMyDialog() override;

    /** Whether hovering the close button captures the mouse (off: clicks reach the caption). */
    void EnableCaptionCapture(BOOL enable) { m_captionCapture = enable; }
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

    /** Paints the whole frame into the window DC (also used after the system's own drawing). */
    void DrawFrame();
    const CTitleCloseBtn& CloseButton() const { return m_closeBtn; }
    BOOL IsClosePressed() const { return m_closePressed; }

    DECLARE_MESSAGE_MAP()

protected:
    int OnCreate(void* cs);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void OnNcPaint();
    void OnNcMouseMove(UINT hit, CPoint point);
    void OnMouseMove(UINT flags, CPoint point);
    void OnLButtonDown(UINT flags, CPoint point);
    void OnLButtonUp(UINT flags, CPoint point);
    BOOL OnEraseBkgnd(CDC* dc);
    LRESULT OnCaptureChanged(WPARAM, LPARAM);
    LRESULT OnNcMouseLeave(WPARAM, LPARAM);
    void DrawFrameInto(CDC* windowDC);

    CTitleCloseBtn m_closeBtn;
    bool m_closePressed = false;
    CBrush m_bkBrush;
    BOOL m_captionCapture = TRUE;
};
