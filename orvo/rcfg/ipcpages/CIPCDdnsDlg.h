#pragma once
/** CIPCDdnsDlg (template 720): stand-in for the camera's DDNS page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCDdnsDlg : public CIpcStandInPage {
public:
    enum { IDD = 720 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCDdnsDlg(CWnd* parent = nullptr);
};
