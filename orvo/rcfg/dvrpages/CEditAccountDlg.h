#pragma once
/** CEditAccountDlg (template 411): stand-in for the account editor; see CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CEditAccountDlg : public CDvrStandInPage {
public:
    enum { IDD = 411 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CEditAccountDlg(CWnd* parent = nullptr);
    /** 0 modify, 1 add. */
    void SetMode(int mode) { m_mode = mode; }
    int Mode() const { return m_mode; }
    /** Takes the account at index of the 64 x 472-byte table (the answer set
     *  with SetLoadAnswer). */
    BOOL LoadAccount(const uint8_t* table, int index) {
        m_index = index;
        return table && m_loadAnswer;
    }
    void SetLoadAnswer(BOOL answer) { m_loadAnswer = answer; }
    int LoadedIndex() const { return m_index; }

private:
    int m_mode = 0;
    int m_index = -1;
    BOOL m_loadAnswer = TRUE;
};
