#pragma once
/** CIPCColorToBlackDlg (template 731): stand-in for the camera's colour-to-black page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCColorToBlackDlg : public CIpcStandInPage {
public:
    enum { IDD = 731 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCColorToBlackDlg(CWnd* parent = nullptr);
};
