#pragma once
/** CLiveAudioDlg (template 400): stand-in for the live Audio page; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CLiveAudioDlg : public CDvrStandInPage {
public:
    enum { IDD = 400 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CLiveAudioDlg(CWnd* parent = nullptr);
};
