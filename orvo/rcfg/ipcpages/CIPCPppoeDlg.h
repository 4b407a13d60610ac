#pragma once
/** CIPCPppoeDlg (template 719): stand-in for the camera's PPPoE page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCPppoeDlg : public CIpcStandInPage {
public:
    enum { IDD = 719 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCPppoeDlg(CWnd* parent = nullptr);
};
