#pragma once
/** CSensorAlarm (template 413): stand-in for the Sensor alarm page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CSensorAlarm : public CDvrStandInPage {
public:
    enum { IDD = 413 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CSensorAlarm(CWnd* parent = nullptr);
};
