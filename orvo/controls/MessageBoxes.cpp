/*
 * Builds a modal CWarringDlg on the stack, with caption and body looked up in the language table
 * by id, and returns DoModal's result as an int.
 */
#include "MessageBoxes.h"

#include "CWarringDlg.h"
#include "orvo/engine/CLangTable.h"

int ShowMessageById(int textId, UINT style) {
    CLangTable* lang = CLangTable::Instance();
    CWarringDlg dlg(lang->GetText(717), lang->GetText(textId), style, nullptr);
    return static_cast<int>(dlg.DoModal());
}

int ShowPromptById(int textId) {
    CLangTable* lang = CLangTable::Instance();
    CWarringDlg dlg(lang->GetText(712), lang->GetText(textId), 0, nullptr);
    return static_cast<int>(dlg.DoModal());
}
