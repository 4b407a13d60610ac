#pragma once
/** CCIPCIspDome (template 733): stand-in for the camera's dome ISP page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CCIPCIspDome : public CIpcStandInPage {
public:
    enum { IDD = 733 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CCIPCIspDome(CWnd* parent = nullptr);
    /** The camera model code (kept for the page to come). */
    void SetDeviceType(uint32_t model) { m_deviceType = model; }
    uint32_t DeviceType() const { return m_deviceType; }

private:
    uint32_t m_deviceType = 0;
};
