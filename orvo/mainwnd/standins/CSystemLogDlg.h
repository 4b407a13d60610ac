#pragma once
/**
 * CSystemLogDlg (template 312): stand-in for the alarm log pane. An empty page that answers
 * the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

class CSystemLogDlg : public CStandInPanel {
public:
    enum { IDD = 312 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSystemLogDlg(CWnd* parent = nullptr);
};
