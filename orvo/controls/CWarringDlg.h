#pragma once
/**
 * The program's modal notice box (template 441): one text, OK alone (style 0)
 * or OK and Cancel. Returns IDOK or IDCANCEL (Cancel, Esc, the painted close
 * button). Its window-menu Close is greyed, so Alt+F4 does nothing.
 */
#include "CMyDialog.h"
#include "platform/ui/CButtonST.h"

/** The static that shows the text. */
constexpr int IDC_WARRING_TEXT = 1495;

class CWarringDlg : public CMyDialog {
public:
    enum { IDD = 441 };
    CWarringDlg(CString caption, CString text, UINT style, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    void OnOK() override { EndDialog(IDOK); }
    void OnCancel() override { EndDialog(IDCANCEL); }

    CButtonST m_okButton;
    CButtonST m_cancelButton;
    UINT m_style;
    CString m_text;
    CString m_caption;
};
