#pragma once
/** CNetworkBasic (template 402): stand-in for the Network page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CNetworkBasic : public CDvrStandInPage {
public:
    enum { IDD = 402 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CNetworkBasic(CWnd* parent = nullptr);
};
