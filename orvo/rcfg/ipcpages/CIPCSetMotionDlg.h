#pragma once
/** CIPCSetMotionDlg (template 732): stand-in for the camera's motion-area editor page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCSetMotionDlg : public CIpcStandInPage {
public:
    enum { IDD = 732 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCSetMotionDlg(CWnd* parent = nullptr);
};
