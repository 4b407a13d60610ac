#pragma once
/** CCoverSetupDlg (template 410): stand-in for the Video Cloud page (privacy cover); see
 * CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CCoverSetupDlg : public CDvrStandInPage {
public:
    enum { IDD = 410 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CCoverSetupDlg(CWnd* parent = nullptr);
};
