#pragma once
/** CIPCCaptrueSettingDlg (template 723): stand-in for the camera's timed snapshot page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCCaptrueSettingDlg : public CIpcStandInPage {
public:
    enum { IDD = 723 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCCaptrueSettingDlg(CWnd* parent = nullptr);
};
