#pragma once
/** CRecPlan (template 378): stand-in for the Schedule page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CRecPlan : public CDvrStandInPage {
public:
    enum { IDD = 378 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CRecPlan(CWnd* parent = nullptr);
};
