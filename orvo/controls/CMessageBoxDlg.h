#pragma once
/**
 * The program's modal question box (template 440): the text in a read-only,
 * centred edit that scrolls sideways instead of wrapping; OK and Cancel.
 */
#include "CMyDialog.h"
#include "platform/ui/CButtonST.h"

class CMessageBoxDlg : public CMyDialog {
public:
    CMessageBoxDlg(CString caption, CString text, CWnd* parent);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CString m_caption;
    CString m_text;
    platform::ui::CButtonST m_okButton;
    platform::ui::CButtonST m_cancelButton;
};
