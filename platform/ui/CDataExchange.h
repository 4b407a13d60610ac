#pragma once
/**
 * Data exchange between a dialog's controls and its members (DoDataExchange).
 * On a save exchange a value that does not parse or fails a DDV_ check shows
 * its message, puts the focus on the control and fails the exchange: the
 * exchange stops there and UpdateData returns FALSE. GUI thread.
 */
#include "WinTypes.h"

class CWnd;

class CDataExchange {
public:
    CDataExchange(CWnd* dlg, BOOL save) : m_pDlgWnd(dlg), m_bSaveAndValidate(save) {}
    /** Stops the exchange (UpdateData returns FALSE); the last control gets the focus. */
    [[noreturn]] void Fail();
    /** The control that the next DDV_ check refers to (DDX_ functions call it). */
    void PrepareCtrl(int id) { m_idLastControl = id; }
    CWnd* m_pDlgWnd;
    BOOL m_bSaveAndValidate;
    int m_idLastControl = 0;
};

namespace platform::ui {
/** What Fail throws; CDialog::UpdateData catches it. */
struct DataExchangeFailure {};
} // namespace platform::ui

void DDX_Control(CDataExchange* dx, int id, CWnd& control);
void DDX_Text(CDataExchange* dx, int id, CString& value);
void DDX_Text(CDataExchange* dx, int id, int& value);
void DDX_Text(CDataExchange* dx, int id, UINT& value);
void DDX_Text(CDataExchange* dx, int id, BYTE& value);
void DDX_Text(CDataExchange* dx, int id, short& value);
void DDX_Text(CDataExchange* dx, int id, WORD& value);
void DDX_Check(CDataExchange* dx, int id, int& value);
/** id: the first radio button of a group (the buttons up to the next WS_GROUP control);
 *  value: the index of the checked one, -1 for none. */
void DDX_Radio(CDataExchange* dx, int id, int& value);
void DDX_CBIndex(CDataExchange* dx, int id, int& index);
void DDX_CBString(CDataExchange* dx, int id, CString& value);
/** Save: more than maxChars characters fails; load: the last edit accepts at most maxChars. */
void DDV_MaxChars(CDataExchange* dx, const CString& value, int maxChars);
