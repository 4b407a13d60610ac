#pragma once
/** CMainMonitor (template 397): stand-in for the Main Monitor page; its leave prompt can veto a
 * switch; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CMainMonitor : public CDvrStandInPage {
public:
    enum { IDD = 397 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CMainMonitor(CWnd* parent = nullptr);
};
