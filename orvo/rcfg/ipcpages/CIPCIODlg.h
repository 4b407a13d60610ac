#pragma once
/** CIPCIODlg (template 728): stand-in for the camera's I/O alarm page; see
 *  CIpcStandInPage. */
#include "CIpcStandInPage.h"

class CIPCIODlg : public CIpcStandInPage {
public:
    enum { IDD = 728 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CIPCIODlg(CWnd* parent = nullptr);
    /** The PTZ linkage controls by camera model (the page to come shows them). */
    void ShowPtzLinkage(uint32_t model) {
        m_linkageModel = model;
        ++m_linkageCalls;
        m_linkageWhileShown = GetSafeHwnd() && IsWindowVisible();
    }
    uint32_t LinkageModel() const { return m_linkageModel; }
    int LinkageCalls() const { return m_linkageCalls; }
    /** Whether the page was on show when the frame last set the linkage. */
    bool LinkageWhileShown() const { return m_linkageWhileShown; }

private:
    uint32_t m_linkageModel = 0;
    int m_linkageCalls = 0;
    bool m_linkageWhileShown = false;
};
