#pragma once
/** CAccountConfig (template 406): stand-in for the password change page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CAccountConfig : public CDvrStandInPage {
public:
    enum { IDD = 406 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CAccountConfig(CWnd* parent = nullptr);
};
