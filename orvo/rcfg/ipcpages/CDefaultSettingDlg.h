#pragma once
/** CDefaultSettingDlg (template 714), the camera's "Default Setting" page:
 *  Factory (always asks text 139) and Restore (asks on the PTZ dome models
 *  only, is sent at once on the others); the frame does the rest. */
#include "CIpcConfigPage.h"

constexpr int IDC_IPC_FACTORY = 1839, IDC_IPC_RESTORE = 1805;

class CDefaultSettingDlg : public CIpcConfigPage {
public:
    enum { IDD = 714 };
    explicit CDefaultSettingDlg(CWnd* parent = nullptr);
    /** The camera model code (the frame writes it at each show). */
    void SetDeviceType(uint32_t model) { m_deviceType = model; }
    uint32_t DeviceType() const { return m_deviceType; }
    void OnFactory();
    void OnRestore();

    DECLARE_MESSAGE_MAP()

private:
    uint32_t m_deviceType = 0;
};
