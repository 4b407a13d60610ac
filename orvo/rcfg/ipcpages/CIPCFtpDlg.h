#pragma once
/** CIPCFtpDlg (template 729): stand-in for the camera's FTP page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCFtpDlg : public CIpcStandInPage {
public:
    enum { IDD = 729 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCFtpDlg(CWnd* parent = nullptr);
};
