#pragma once
/** CMotionAlarmDlg (template 416): stand-in for the Motion alarm page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CMotionAlarmDlg : public CDvrStandInPage {
public:
    enum { IDD = 416 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CMotionAlarmDlg(CWnd* parent = nullptr);
    /** Set by the motion-area editor's back message: the page keeps its channel. */
    void SetReturnFromEditor(BOOL back) { m_returnFromEditor = back; }
    BOOL IsReturnFromEditor() const { return m_returnFromEditor; }

private:
    BOOL m_returnFromEditor = FALSE;
};
