#pragma once
// The test host dialog of the controls of the later views: the record time
// line and the schedule bar on statics of the template, the combo and check
// grids on placeholders, the trigger list on a list, the calendar on a panel (the host is its main
// window), and the painted scroll bar beside a window of 300 lines.
#include "orvo/controls/CChannelCheck.h"
#include "orvo/controls/CSeparationCombo.h"
#include "orvo/controls/CStaticBar.h"
#include "orvo/controls/CStaticList.h"
#include "orvo/controls/CTriggerList.h"
#include "orvo/controls/CVScrollbar.h"
#include "orvo/controls/Calendar.h"
#include "platform/ui/CDialog.h"

constexpr int IDC_HOST_TIMELINE = 1062, IDC_HOST_SCHEDULE = 1063, IDC_HOST_COMBOS = 1064,
              IDC_HOST_CHECKS = 1065, IDC_HOST_STATUS = 1066, IDC_HOST_ERASE = 1067,
              IDC_HOST_TRIGGERS = 1068;

/** The window the painted bar scrolls: lines of text, one scroll unit each. */
class CScrollOwner : public CWnd {
public:
    CVScrollbar* m_bar = nullptr;
    int m_releases = 0;
    DECLARE_MESSAGE_MAP()

protected:
    void OnPaint();
    void OnVScroll(UINT code, UINT pos, CWnd* bar);
    LRESULT OnBarMoved(WPARAM, LPARAM);
};

class CViewControlsHostDlg : public CDialog {
public:
    enum { IDD = 7110 };
    explicit CViewControlsHostDlg(CWnd* parent = nullptr) : CDialog(IDD, parent) {}
    BOOL OnInitDialog() override;
    void DoDataExchange(CDataExchange* dx) override;

    CStaticList m_timeLine;
    CStaticBar m_schedule;
    CSeparationCombo m_combos;
    CChannelCheck m_checks;
    CTriggerList m_triggers;
    CWnd m_calendarPanel;
    Calendar m_calendar;
    CScrollOwner m_owner;
    CVScrollbar m_scrollBar;

    DECLARE_MESSAGE_MAP()

protected:
    LRESULT OnCalendarChanged(WPARAM, LPARAM);
    void OnEraseClicked();
};
