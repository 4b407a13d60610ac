#pragma once
/** CIPCDevInfoDlg (template 713): stand-in for the camera's device information page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCDevInfoDlg : public CIpcStandInPage {
public:
    enum { IDD = 713 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCDevInfoDlg(CWnd* parent = nullptr);
};
