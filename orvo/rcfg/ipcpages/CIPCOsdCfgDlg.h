#pragma once
/** CIPCOsdCfgDlg (template 712): stand-in for the camera's OSD page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCOsdCfgDlg : public CIpcStandInPage {
public:
    enum { IDD = 712 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCOsdCfgDlg(CWnd* parent = nullptr);
    /** The camera model code (kept for the page to come). */
    void SetDeviceType(uint32_t model) { m_deviceType = model; }
    uint32_t DeviceType() const { return m_deviceType; }

private:
    uint32_t m_deviceType = 0;
};
