#pragma once
/** CRecSnap (template 687): stand-in for the Snap page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CRecSnap : public CDvrStandInPage {
public:
    enum { IDD = 687 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CRecSnap(CWnd* parent = nullptr);
};
