#pragma once
/** CVideoLoss (template 417): stand-in for the Video Loss page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CVideoLoss : public CDvrStandInPage {
public:
    enum { IDD = 417 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CVideoLoss(CWnd* parent = nullptr);
    void SetDeviceModel(uint8_t model) { m_model = model; }
    uint8_t DeviceModel() const { return m_model; }

private:
    uint8_t m_model = 0;
};
