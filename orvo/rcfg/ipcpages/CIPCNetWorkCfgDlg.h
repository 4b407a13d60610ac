#pragma once
/** CIPCNetWorkCfgDlg (template 680): stand-in for the camera's network page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCNetWorkCfgDlg : public CIpcStandInPage {
public:
    enum { IDD = 680 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCNetWorkCfgDlg(CWnd* parent = nullptr);
};
