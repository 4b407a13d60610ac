#pragma once
/** CDealAlarmDlg (template 415): stand-in for the alarm linkage page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CDealAlarmDlg : public CDvrStandInPage {
public:
    enum { IDD = 415 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CDealAlarmDlg(CWnd* parent = nullptr);
    void SetDeviceModel(uint8_t model) { m_model = model; }
    uint8_t DeviceModel() const { return m_model; }
    /** The frame whose AlarmPageKind tells whose linkage is edited. */
    void SetParentFrame(CWnd* frame) { m_frame = frame; }
    CWnd* ParentFrame() const { return m_frame; }

private:
    uint8_t m_model = 0;
    CWnd* m_frame = nullptr;
};
