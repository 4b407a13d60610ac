#pragma once
/** COtherAlarm (template 420): stand-in for the Other Alarm page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class COtherAlarm : public CDvrStandInPage {
public:
    enum { IDD = 420 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit COtherAlarm(CWnd* parent = nullptr);
};
