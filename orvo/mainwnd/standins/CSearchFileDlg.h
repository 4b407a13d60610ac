#pragma once
/**
 * CSearchFileDlg (template 318): stand-in for the file list of the file-manage view. An empty page
 * that answers the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

class CSearchFileDlg : public CStandInPanel {
public:
    enum { IDD = 318 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSearchFileDlg(CWnd* parent = nullptr);
    void ClearList() {}
};
