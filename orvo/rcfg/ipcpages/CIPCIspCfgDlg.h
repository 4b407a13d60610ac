#pragma once
/** CIPCIspCfgDlg (template 725): stand-in for the camera's ISP page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCIspCfgDlg : public CIpcStandInPage {
public:
    enum { IDD = 725 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCIspCfgDlg(CWnd* parent = nullptr);
};
