#pragma once
/** CIPCDiskInfoDlg (template 688): stand-in for the camera's SD card page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCDiskInfoDlg : public CIpcStandInPage {
public:
    enum { IDD = 688 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCDiskInfoDlg(CWnd* parent = nullptr);
};
