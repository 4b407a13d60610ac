#pragma once
/**
 * CSearchEventDlg (template 317): stand-in for the event list of the event-search view. An empty
 * page that answers the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

class CSearchEventDlg : public CStandInPanel {
public:
    enum { IDD = 317 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchEventDlg(CWnd* parent = nullptr);
    void ClearList() {}
};
