#pragma once
/**
 * CSystemEventDlg (template 656): stand-in for the event pane. An empty page that answers
 * the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

class CSystemEventDlg : public CStandInPanel {
public:
    enum { IDD = 656 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSystemEventDlg(CWnd* parent = nullptr);
};
