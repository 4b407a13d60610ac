#pragma once
/** CIPCRecordCfgDlg (template 683): stand-in for the camera's record page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCRecordCfgDlg : public CIpcStandInPage {
public:
    enum { IDD = 683 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCRecordCfgDlg(CWnd* parent = nullptr);
};
