#pragma once
/** CIPCUpgradeDlg (template 716): stand-in for the camera's upgrade page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCUpgradeDlg : public CIpcStandInPage {
public:
    enum { IDD = 716 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCUpgradeDlg(CWnd* parent = nullptr);
};
