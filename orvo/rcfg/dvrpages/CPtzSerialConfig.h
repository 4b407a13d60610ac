#pragma once
/** CPtzSerialConfig (template 423): stand-in for the Serial Port page (PTZ group); see
 * CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CPtzSerialConfig : public CDvrStandInPage {
public:
    enum { IDD = 423 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CPtzSerialConfig(CWnd* parent = nullptr);
};
