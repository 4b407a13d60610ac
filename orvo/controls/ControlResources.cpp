/*
 * Registers three built-in dialog templates and links template text ids to the language table,
 * once per run.
 */
#include "ControlResources.h"

#include "orvo/engine/CLangTable.h"
#include "platform/ui/CButton.h"
#include "platform/ui/CDialog.h"

using namespace platform::ui;

void InstallControlResources() {
    static bool done = false;
    if (done)
        return;
    done = true;
    // Texts are looked up when the provider is called, not here.
    SetTemplateTextProvider([](int id) { return CString(CLangTable::Instance()->GetText(id)); });
    // Position and size of this box and its controls match the template in CWarringDlg.cpp, so a
    // change of layout concerns both places.
    RegisterDialogTemplate(DialogTemplate{
        IDD_WARRING,
        180,
        81,
        WS_POPUP | WS_CAPTION | WS_SYSMENU | DS_MODALFRAME | DS_SETFONT,
        0,
        "",
        "MS Shell Dlg",
        8,
        {
            {IDC_WARRING_TEXT, wc::kStatic, 10, 20, 160, 35, SS_CENTER, 0, "", -1},
            {IDOK, wc::kButton, 39, 59, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, "OK", -1},
            {IDCANCEL, wc::kButton, 100, 59, 40, 14, BS_PUSHBUTTON | WS_TABSTOP, 0, "Cancel", -1},
        }});
    // Without WS_SYSMENU the title bar has no close button. The text sits in a read-only edit,
    // which lets the user select and copy it.
    RegisterDialogTemplate(DialogTemplate{
        IDD_MESSAGEBOX,
        186,
        93,
        WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFONT,
        0,
        "",
        "MS Shell Dlg",
        8,
        {
            {IDOK, wc::kButton, 32, 68, 40, 14, BS_DEFPUSHBUTTON | WS_TABSTOP, 0, "OK", -1},
            {IDCANCEL, wc::kButton, 108, 68, 40, 14, BS_PUSHBUTTON | WS_TABSTOP, 0, "Cancel", -1},
            {IDC_MESSAGEBOX_TEXT, wc::kEdit, 7, 22, 172, 35,
             ES_MULTILINE | ES_CENTER | ES_READONLY | ES_AUTOHSCROLL, 0, "", -1},
        }});
    // No WS_CAPTION, hence no title bar; the layout is the same as in CWaitDlg.cpp.
    RegisterDialogTemplate(
        DialogTemplate{IDD_WAIT,
                       242,
                       112,
                       WS_POPUP | WS_SYSMENU | DS_SETFONT,
                       0,
                       "",
                       "MS Shell Dlg",
                       8,
                       {
                           {IDC_WAIT_TEXT, wc::kStatic, 69, 46, 120, 8, SS_LEFT, 0, "", -1},
                       }});
}
