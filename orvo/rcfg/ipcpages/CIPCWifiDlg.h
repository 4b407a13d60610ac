#pragma once
/** CIPCWifiDlg (template 730): stand-in for the camera's Wi-Fi page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCWifiDlg : public CIpcStandInPage {
public:
    enum { IDD = 730 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCWifiDlg(CWnd* parent = nullptr);
};
