#pragma once
/** CChannelBasic (template 395): stand-in for the channel page (Live group); see CDvrStandInPage.
 */
#include "CDvrStandInPage.h"

class CChannelBasic : public CDvrStandInPage {
public:
    enum { IDD = 395 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CChannelBasic(CWnd* parent = nullptr);
};
