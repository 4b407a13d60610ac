#pragma once
/** CIPCEncodeCfgDlg (template 679): stand-in for the camera's encoding page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCEncodeCfgDlg : public CIpcStandInPage {
public:
    enum { IDD = 679 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCEncodeCfgDlg(CWnd* parent = nullptr);
    /** The three 20-byte stream records (main, sub, third), count records. */
    void SetStreamConfigs(const uint8_t* records, int count);
    int StreamCount() const { return m_streamCount; }
    void SetDeviceType(uint32_t model) { m_deviceType = model; }
    uint32_t DeviceType() const { return m_deviceType; }

private:
    int m_streamCount = 0;
    uint32_t m_deviceType = 0;
};
