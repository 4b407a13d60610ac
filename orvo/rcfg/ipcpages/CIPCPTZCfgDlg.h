#pragma once
/** CIPCPTZCfgDlg (template 682): stand-in for the camera's PTZ page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCPTZCfgDlg : public CIpcStandInPage {
public:
    enum { IDD = 682 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCPTZCfgDlg(CWnd* parent = nullptr);
};
