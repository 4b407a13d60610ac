#pragma once
/** CImExFileDlg (template 678): stand-in for the configuration file export and import page; see
 * CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CImExFileDlg : public CDvrStandInPage {
public:
    enum { IDD = 678 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CImExFileDlg(CWnd* parent = nullptr);
};
