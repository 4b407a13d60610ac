#pragma once
/** CNetworkStatus (template 412): stand-in for the Network Status page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CNetworkStatus : public CDvrStandInPage {
public:
    enum { IDD = 412 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CNetworkStatus(CWnd* parent = nullptr);
    void Refresh() { ++m_refreshes; }
    int Refreshes() const { return m_refreshes; }

private:
    int m_refreshes = 0;
};
