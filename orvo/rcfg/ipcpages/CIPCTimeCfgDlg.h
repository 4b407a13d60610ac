#pragma once
/**
 * CIPCTimeCfgDlg (template 681), the camera's "Time" page: the camera's date
 * and time, time zone and NTP client (block 0xB061 and the camera clock, one
 * 72-byte copy). Check reads through the frame, Save writes the block and
 * then the clock through the frame; Sync PC sets the camera clock to the
 * computer's time (the replaceable clock) at once. Values in
 * IpcTimePageState.
 */
#include "CIpcConfigPage.h"
#include "IpcTimePageState.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CEdit.h"
#include "platform/ui/CIPAddressCtrl.h"

constexpr int IDC_IPC_TIME_DATE = 1723, IDC_IPC_TIME_HOUR = 1727, IDC_IPC_TIME_MINUTE = 1250,
              IDC_IPC_TIME_SECOND = 1251, IDC_IPC_TIME_ZONE = 1252, IDC_IPC_TIME_NTP = 1729,
              IDC_IPC_TIME_SERVER = 1824, IDC_IPC_TIME_PORT = 1725, IDC_IPC_TIME_CHECK = 1726,
              IDC_IPC_TIME_SAVE = 1685, IDC_IPC_TIME_SYNC = 1728;

class CIPCTimeCfgDlg : public CIpcConfigPage {
public:
    enum { IDD = 681 };
    explicit CIPCTimeCfgDlg(CWnd* parent = nullptr);
    void DoDataExchange(CDataExchange* dx) override;

    /** The controls' values now. */
    IpcTimePageState ReadControls();
    void FillControls() override;
    void OnNtpEnableClicked();
    void OnCheck();
    void OnSave();
    void OnSyncPc();

    DECLARE_MESSAGE_MAP()

protected:
    void InitControls() override;
    void ShowState(const IpcTimePageState& state);
    void EnableNtp(bool on);

    CDateTimeCtrl m_date;
    CComboBox m_hour, m_minute, m_second, m_zone;
    CIPAddressCtrl m_server;
    CEdit m_port;
};
