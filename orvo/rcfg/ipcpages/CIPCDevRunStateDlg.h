#pragma once
/** CIPCDevRunStateDlg (template 717): stand-in for the camera's running state page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCDevRunStateDlg : public CIpcStandInPage {
public:
    enum { IDD = 717 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCDevRunStateDlg(CWnd* parent = nullptr);
};
