#pragma once
/** CIPCPTZAdvanceDlg (template 735): stand-in for the camera's PTZ advanced page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCPTZAdvanceDlg : public CIpcStandInPage {
public:
    enum { IDD = 735 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCPTZAdvanceDlg(CWnd* parent = nullptr);
};
