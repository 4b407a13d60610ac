#pragma once
/** CIPCLogCfgDlg (template 696): stand-in for the camera's log page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCLogCfgDlg : public CIpcStandInPage {
public:
    enum { IDD = 696 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCLogCfgDlg(CWnd* parent = nullptr);
};
