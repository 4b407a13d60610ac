#pragma once
/** CIPCMailDlg (template 721): stand-in for the camera's e-mail page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCMailDlg : public CIpcStandInPage {
public:
    enum { IDD = 721 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCMailDlg(CWnd* parent = nullptr);
};
