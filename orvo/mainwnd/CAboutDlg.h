#pragma once
/**
 * CAboutDlg (template 100, caption "About Orvo"): the program's icon, its
 * long name (text 948), version (text 949) and text 872, and an OK button
 * (text 288). Run modally from the Help menu (32785) and the system menu.
 * GUI thread only.
 */
#include "platform/ui/CDialog.h"

constexpr int IDC_ABOUT_TEXT = 1606, IDC_ABOUT_NAME = 1657, IDC_ABOUT_VERSION = 1658;

class CAboutDlg : public CDialog {
public:
    enum { IDD = 100 };
    explicit CAboutDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override { CDialog::DoDataExchange(dx); }

    DECLARE_MESSAGE_MAP()

protected:
    void OnPaint();
};
