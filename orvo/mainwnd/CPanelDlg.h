#pragma once
/**
 * CPanelDlg (template 619): the main window's start page, view 0. A grey page
 * of eleven picture buttons, one per function; a click posts the function's
 * command to the main window, which switches views. Moving the mouse over a
 * button writes its caption in large white letters over the dark band at the bottom of the
 * page, once per newly hovered button (the last hovered id is process-wide
 * and never reset, so after a repaint the band stays empty until another
 * button is hovered). The Help button (1626) stays hidden. GUI thread only.
 */
#include "orvo/controls/CMyButton.h"
#include "platform/ui/CBrush.h"
#include "platform/ui/CDialog.h"
#include "platform/ui/CFont.h"

constexpr int IDC_PANEL_FIRST_BUTTON = 1616, IDC_PANEL_LAST_BUTTON = 1626,
              IDC_PANEL_HOVER_TEXT = 1627;

class CPanelDlg : public CDialog {
public:
    enum { IDD = 619 };
    static constexpr COLORREF kBackground = RGB(0xC8, 0xC8, 0xC8);
    static constexpr int kBandHeight = 202;
    /** The hover caption's pixel height (bold, the buttons' face). */
    static constexpr int kCaptionHeight = 28;
    static constexpr int kButtonCount = IDC_PANEL_LAST_BUTTON - IDC_PANEL_FIRST_BUTTON + 1;

    explicit CPanelDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    BOOL PreTranslateMessage(MSG* msg) override;
    void OnOK() override {}
    void OnCancel() override {}
    /** Both ignored: keeps the hidden caption static at (30, bottom - 182). */
    void Relayout(int cx, int cy);
    void Relayout(CSize growth) { Relayout(growth.cx, growth.cy); }

    /** The command a button posts to the main window (0 for an unknown id). */
    static UINT CommandOf(int buttonId);
    /** The language text of a button's caption (346 for an unknown id). */
    static int CaptionTextOf(int buttonId);

    const CString& HoverText() const { return m_hoverText; }
    /** How often the hover caption was painted. */
    int HoverPaintCount() const { return m_hoverPaints; }
    const CFont& ButtonFont() const { return m_font; }
    const CFont& CaptionFont() const { return m_captionFont; }

    DECLARE_MESSAGE_MAP()

protected:
    LRESULT OnButtonHover(WPARAM id, LPARAM);
    void OnFunctionButton(UINT id);
    void OnPaint();
    void OnShowWindow(BOOL show, UINT status);
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    void DrawBand(CDC& dc);

    CMyButton m_buttons[kButtonCount];
    CBrush m_brush;
    CString m_hoverText;
    CFont m_font;
    CFont m_captionFont;
    int m_hoverPaints = 0;
};
