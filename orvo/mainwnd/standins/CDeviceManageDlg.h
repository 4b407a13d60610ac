#pragma once
/**
 * CDeviceManageDlg (template 319): stand-in for the device management view. An empty page that
 * answers the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

class CDeviceManageDlg : public CStandInPanel {
public:
    enum { IDD = 319 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CDeviceManageDlg(CWnd* parent = nullptr);
    /** True once after the device tree was changed in this view (never here). */
    BOOL TakeDeviceTreeChanged() { return FALSE; }
    /** True once after the group tree was changed in this view (never here). */
    BOOL TakeGroupTreeChanged() { return FALSE; }
};
