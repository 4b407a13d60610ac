#include "SetDlgItemLangText.h"

#include "orvo/engine/CLangTable.h"

void SetDlgItemLangText(CWnd* dialog, int controlId, int textId) {
    if (!dialog)
        return;
    if (CWnd* c = dialog->GetDlgItem(controlId))
        c->SetWindowText(CLangTable::Instance()->GetText(textId));
}
