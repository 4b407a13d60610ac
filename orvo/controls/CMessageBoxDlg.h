#pragma once
/**
 * The program's modal question box (template 440): the text in a read-only,
 * centred edit that scrolls sideways instead of wrapping; OK and Cancel.
 */
#include "CMyDialog.h"
#include "platform/ui/CButtonST.h"

/** The read-only edit that shows the text. */
constexpr int IDC_MESSAGEBOX_TEXT = 1803;

class CMessageBoxDlg : public CMyDialog {
public:
    enum { IDD = 440 };
    CMessageBoxDlg(CString caption, CString text, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CString m_caption;
    CString m_text;
    CButtonST m_okButton;
    CButtonST m_cancelButton;
};
