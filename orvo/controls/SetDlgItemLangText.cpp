/*
 * Looks texts up in the language table and puts them on dialog controls, tolerating a null dialog.
 */
#include "SetDlgItemLangText.h"

#include "orvo/engine/CLangTable.h"

CString LangText(int textId) {
    return CLangTable::Instance()->GetText(textId);
}

void SetDlgItemLangText(CWnd* dialog, int controlId, int textId) {
    if (!dialog)
        return;
    if (CWnd* c = dialog->GetDlgItem(controlId))
        c->SetWindowText(LangText(textId));
}
