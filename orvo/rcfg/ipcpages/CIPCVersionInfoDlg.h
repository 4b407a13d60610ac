#pragma once
/** CIPCVersionInfoDlg (template 718): stand-in for the camera's version page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCVersionInfoDlg : public CIpcStandInPage {
public:
    enum { IDD = 718 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCVersionInfoDlg(CWnd* parent = nullptr);
};
