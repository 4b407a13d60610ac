#pragma once
/** CSmtpConfig (template 405): stand-in for the Mail page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CSmtpConfig : public CDvrStandInPage {
public:
    enum { IDD = 405 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSmtpConfig(CWnd* parent = nullptr);
};
