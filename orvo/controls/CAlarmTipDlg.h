#pragma once
/**
 * CAlarmTipDlg: a top-most tool window (no task-bar button) that lists the
 * latest alarm messages of one device, newest first, each stamped with the
 * local time. The main window keeps a pool of them: a tip whose owner is -1 is
 * free. A tip shown with a mode other than 1 frees itself 10 s after the last
 * ShowTip (timer 1001 on the replaceable clock); mode 1 stays until closed,
 * and closing it keeps its owner and text so the device's next message goes
 * on with the list. Closing never destroys the window. GUI thread only.
 */
#include "CMyDialog.h"

constexpr int IDC_ALARM_TIP_TEXT = 2191, IDC_ALARM_TIP_CHECK = 2194;

class CAlarmTipDlg : public CMyDialog {
public:
    enum { IDD = 739 };
    static constexpr UINT_PTR kHideTimer = 1001;
    static constexpr UINT kHideAfterMs = 10000;
    static constexpr DWORD kTimerRunning = 2;
    static constexpr COLORREF kTextColor = RGB(255, 0, 0);

    explicit CAlarmTipDlg(CWnd* parent);

    BOOL OnInitDialog() override;
    /** Shows the tip for a device node id; mode 1 stays until closed, others time out. */
    void ShowTip(int owner, int mode);
    /** Puts "<local time>\t<text>" above the messages already shown. */
    void AddMessage(const CString& text);
    int GetOwner() const { return m_owner; }
    int GetMode() const { return m_mode; }
    DWORD GetTimerFlags() const { return m_timerFlags; }
    CString GetText() const;

    DECLARE_MESSAGE_MAP()

protected:
    void OnTimer(UINT_PTR id);
    void OnClose();
    CBrush* OnCtlColor(CDC* dc, CWnd* wnd, UINT kind);
    /** Hidden, owner -1, empty text. */
    void Free();

    int m_owner = -1;
    int m_mode = 0;
    DWORD m_timerFlags = 0;
};
