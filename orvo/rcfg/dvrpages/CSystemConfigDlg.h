#pragma once
/** CSystemConfigDlg (template 369): stand-in for the System page (Basic group); see
 * CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CSystemConfigDlg : public CDvrStandInPage {
public:
    enum { IDD = 369 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSystemConfigDlg(CWnd* parent = nullptr);
};
