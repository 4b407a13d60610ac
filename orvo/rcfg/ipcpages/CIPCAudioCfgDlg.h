#pragma once
/** CIPCAudioCfgDlg (template 722): stand-in for the camera's audio page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCAudioCfgDlg : public CIpcStandInPage {
public:
    enum { IDD = 722 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCAudioCfgDlg(CWnd* parent = nullptr);
};
