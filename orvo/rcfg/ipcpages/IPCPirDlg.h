#pragma once
/** IPCPirDlg (template 736): stand-in for the camera's PIR page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class IPCPirDlg : public CIpcStandInPage {
public:
    enum { IDD = 736 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit IPCPirDlg(CWnd* parent = nullptr);
};
