#pragma once
/**
 * The modeless "please wait" window (template 478, no caption): dark
 * 0x515151 background and white text. The owner creates it, places it
 * top-most near the screen centre, shows it, sets text 830, runs its blocking
 * request, then hides and destroys it.
 */
#include "platform/ui/CDialog.h"

/** The static that shows the text. */
constexpr int IDC_WAIT_TEXT = 1515;

class CWaitDlg : public CDialog {
public:
    enum { IDD = 478 };
    static constexpr COLORREF kBackground = RGB(0x51, 0x51, 0x51);
    explicit CWaitDlg(CWnd* parent);
    BOOL OnInitDialog() override;
    /** The owner's sequence: create, place top-most at the screen centre - 100, show, set the text.
     */
    BOOL ShowWaiting(CWnd* parent);

    DECLARE_MESSAGE_MAP()

protected:
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    CBrush m_bkBrush;
};
