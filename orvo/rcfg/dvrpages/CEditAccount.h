#pragma once
/** CEditAccount (template 407): stand-in for the Edit Account page (the account list); see
 * CDvrStandInPage. */
#include "CDvrStandInPage.h"

class CEditAccount : public CDvrStandInPage {
public:
    enum { IDD = 407 };
    /** Defined beside the template, so that every program using the class registers it. */
    explicit CEditAccount(CWnd* parent = nullptr);
    /** Writes block 0x701 (the answer set with SetSaveAnswer); counted. */
    BOOL SaveAccounts() {
        ++m_saves;
        return m_saveAnswer;
    }
    void FillUserList() { ++m_fills; }
    void SetSaveAnswer(BOOL answer) { m_saveAnswer = answer; }
    int Saves() const { return m_saves; }
    int Fills() const { return m_fills; }

private:
    BOOL m_saveAnswer = TRUE;
    int m_saves = 0;
    int m_fills = 0;
};
