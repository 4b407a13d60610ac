#pragma once
/**
 * CSearchTimeDlg (template 265): stand-in for the search time and record-type panel of the playback
 * views. An empty page that answers the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

class CSearchTimeDlg : public CStandInPanel {
public:
    enum { IDD = 265 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchTimeDlg(CWnd* parent = nullptr);
    /** Shows or hides the record-type boxes (SW_SHOW, SW_HIDE). */
    void ShowRecordTypeBoxes(int show) { m_recordTypeBoxes = show; }
    int RecordTypeBoxes() const { return m_recordTypeBoxes; }

private:
    int m_recordTypeBoxes = SW_HIDE;
};
