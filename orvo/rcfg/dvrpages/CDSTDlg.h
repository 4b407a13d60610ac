#pragma once
/** CDSTDlg (template 374): stand-in for the DST page (Basic group); see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CDSTDlg : public CDvrStandInPage {
public:
    enum { IDD = 374 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CDSTDlg(CWnd* parent = nullptr);
};
