#pragma once
/** CCodeConfig (template 396): stand-in for the stream page, Record Bitrate (main stream) and Sub
 * Stream; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CCodeConfig : public CDvrStandInPage {
public:
    enum { IDD = 396 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CCodeConfig(CWnd* parent = nullptr);
    void SetDeviceModel(uint8_t model) { m_model = model; }
    uint8_t DeviceModel() const { return m_model; }
    /** Main stream (Record Bitrate) or sub stream (Sub Stream). */
    void SetSubStreamMode(bool sub) { m_subStream = sub; }
    bool IsSubStreamMode() const { return m_subStream; }

private:
    uint8_t m_model = 0;
    bool m_subStream = false;
};
