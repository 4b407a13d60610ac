#pragma once
#include "platform/ui/CWnd.h"
/** The language text of the id, as the installed language table gives it. */
CString LangText(int textId);
/** Sets the control's text to the language text; does nothing when the dialog lacks the control. */
void SetDlgItemLangText(CWnd* dialog, int controlId, int textId);
