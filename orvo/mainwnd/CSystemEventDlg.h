#pragma once
/**
 * CSystemEventDlg (template 656): the system event pane. It lists the
 * record-state lines of the armed devices under the boxes "Motion Record",
 * "Sensor Record", "Schedule Record" and "Manual Record" (categories 1 to
 * 4). Enter and Esc keep the dialog's defaults. GUI thread only.
 */
#include "CSystemPaneDlg.h"

constexpr int IDC_SYSEVENT_LIST = 1638, IDC_SYSEVENT_SCHEDULE = 1087, IDC_SYSEVENT_MANUAL = 1088,
              IDC_SYSEVENT_MOTION = 1089, IDC_SYSEVENT_SENSOR = 1090, IDC_SYSEVENT_CLEAR = 1826;

class CSystemEventDlg : public CSystemPaneDlg {
public:
    enum { IDD = 656 };
    /** The kind of line the pane takes. */
    static constexpr int kRecordKind = 3;

    explicit CSystemEventDlg(CWnd* parent = nullptr);

    /** A line at the top when kind is 3 and its category's box is ticked. */
    void AddEvent(int kind, int category, const CString& type, const CString& device,
                  const CString& channel, const CString& text);

    DECLARE_MESSAGE_MAP()
};
