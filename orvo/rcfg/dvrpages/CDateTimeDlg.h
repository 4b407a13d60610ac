#pragma once
/**
 * CDateTimeDlg (template 371), the "Date Time" page of the Basic group: date
 * and time formats, time zone and NTP settings (block 0x103), and two
 * immediate actions past the block: Update Now (the device synchronises with
 * the server in the edit) and Save Now (the device clock set to the chosen
 * local time). While "Manual set" is clear, the pickers show the computer's
 * running clock (timer 1, every second). Values in DateTimePageState.
 */
#include "CDvrConfigPage.h"
#include "DateTimePageState.h"

#include "platform/ui/CComboBox.h"
#include "platform/ui/CDateTimeCtrl.h"
#include "platform/ui/CEdit.h"

constexpr int IDC_DT_DATE_FORMAT = 1164, IDC_DT_TIME_FORMAT = 1166, IDC_DT_TIME_ZONE = 1168,
              IDC_DT_NTP_ENABLE = 1170, IDC_DT_SERVER = 1172, IDC_DT_UPDATE_NOW = 1173,
              IDC_DT_DATE = 1175, IDC_DT_TIME = 1472, IDC_DT_MANUAL = 1178, IDC_DT_SAVE_NOW = 1179;

class CDateTimeDlg : public CDvrConfigPage {
public:
    enum { IDD = 371 };
    explicit CDateTimeDlg(CWnd* parent = nullptr);
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    const DateTimePageState& State() const { return m_state; }
    /** The time the pickers show (local calendar fields). */
    SYSTEMTIME PickedTime() const;
    void SetPickedTime(const SYSTEMTIME& t);

    void OnUpdateNow();
    void OnSaveNow();
    void OnNtpSyncCheck();
    void OnManualSet();

    DECLARE_MESSAGE_MAP()

protected:
    void FillControls(const PageBlocks& blocks, bool defaults) override;
    void ReadControls() override;
    PageBlocks BuildBlocks(bool forCompare) override;

    void OnServerChange();
    void OnDateChange(NMHDR*, LRESULT* result);
    void OnTimeChange(NMHDR*, LRESULT* result);
    void OnTimer(UINT_PTR id);
    void ShowComputerTime();
    void EnableByChecks();
    /** Box 549 when the device confirmed, else 550 (caption 712). */
    void ShowDeviceAnswer(int32_t answer);

    DateTimePageState m_state;
    int m_ntp = 0;
    int m_manual = 0;
    CString m_server;
    CComboBox m_dateFormat, m_timeFormat, m_timeZone;
    CEdit m_serverEdit;
    CDateTimeCtrl m_date, m_time;
};
