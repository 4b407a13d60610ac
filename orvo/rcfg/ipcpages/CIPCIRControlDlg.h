#pragma once
/** CIPCIRControlDlg (template 734): stand-in for the camera's IR lamp page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCIRControlDlg : public CIpcStandInPage {
public:
    enum { IDD = 734 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCIRControlDlg(CWnd* parent = nullptr);
};
