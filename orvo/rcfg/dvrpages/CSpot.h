#pragma once
/** CSpot (template 398): stand-in for the Spot page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CSpot : public CDvrStandInPage {
public:
    enum { IDD = 398 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSpot(CWnd* parent = nullptr);
};
