// The worked example of platform/ui/README.md, kept compiling and running here.
#pragma once
#include "orvo/controls/CMyDialog.h"
#include "platform/ui/CButtonST.h"

constexpr int IDC_AREA_LABEL = 1120, IDC_AREA_NAME = 1121, IDC_AREA_ALL = 1122;

class CAreaNameDlg : public CMyDialog {
public:
    enum { IDD = 9160 };
    explicit CAreaNameDlg(CWnd* parent) : CMyDialog(IDD, parent) {}
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;
    // Give it a value before the dialog opens to preset the field; UpdateData(TRUE) overwrites it
    // with the control's text.
    CString m_name;
    int m_all = 0;

    DECLARE_MESSAGE_MAP()

protected:
    void OnAllClicked();
    // Bound to their windows by the first data exchange, so not usable before it.
    CButtonST m_ok, m_cancel;
};
