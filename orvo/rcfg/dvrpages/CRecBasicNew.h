#pragma once
/** CRecBasicNew (template 394): stand-in for the Record Basic page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CRecBasicNew : public CDvrStandInPage {
public:
    enum { IDD = 394 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CRecBasicNew(CWnd* parent = nullptr);
};
