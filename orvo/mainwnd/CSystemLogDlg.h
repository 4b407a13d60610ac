#pragma once
/**
 * CSystemLogDlg (template 312): the system log pane. It lists the alarm and
 * disk lines of the armed devices under the boxes "Motion", "Sensor", "Video
 * Loss/PIR" and "Other Alarm" (categories 1 to 4). Enter does nothing; Esc
 * asks the main window (its owner) to close the program, as the close button
 * does. Adding a line takes the pane's lock, so that a caller on another
 * thread is safe too; everything else is GUI thread only.
 */
#include <mutex>

#include "CSystemPaneDlg.h"

constexpr int IDC_SYSLOG_LIST = 1637, IDC_SYSLOG_MOTION = 1083, IDC_SYSLOG_SENSOR = 1084,
              IDC_SYSLOG_VIDEO_LOSS = 1085, IDC_SYSLOG_OTHER = 1086, IDC_SYSLOG_CLEAR = 1825;

class CSystemLogDlg : public CSystemPaneDlg {
public:
    enum { IDD = 312 };
    /** The kind of line the pane takes. */
    static constexpr int kAlarmKind = 1;

    explicit CSystemLogDlg(CWnd* parent = nullptr);

    /** A line at the top when kind is 1 and its category's box is ticked. */
    void AddLog(int kind, int category, const CString& type, const CString& device,
                const CString& channel, const CString& text);
    void OnOK() override {}
    /** Esc: WM_COMMAND IDCANCEL to the main window. */
    void OnCancel() override;

    DECLARE_MESSAGE_MAP()

private:
    std::mutex m_addLock;
};
