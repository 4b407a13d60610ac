#pragma once
/**
 * CTvWallConfig (template 481): stand-in for the TV-wall view. An empty page that answers
 * the main window's calls; see CStandInPanel.
 */
#include "CStandInPanel.h"

class CTvWallConfig : public CStandInPanel {
public:
    enum { IDD = 481 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CTvWallConfig(CWnd* parent = nullptr);
    void ReloadTrees() {}
};
