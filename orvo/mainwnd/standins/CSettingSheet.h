#pragma once
/**
 * CSettingSheet (template 663): stand-in for the PTZ side sheet of the live view. An empty page
 * that answers the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

class CSettingSheet : public CStandInPanel {
public:
    enum { IDD = 663 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSettingSheet(CWnd* parent = nullptr);
};
