#pragma once
/** CIPCOverlayDlg (template 726): stand-in for the camera's video mask page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCOverlayDlg : public CIpcStandInPage {
public:
    enum { IDD = 726 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCOverlayDlg(CWnd* parent = nullptr);
};
