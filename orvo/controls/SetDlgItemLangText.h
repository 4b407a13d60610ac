#pragma once
#include "platform/ui/CWnd.h"
/** Sets the control's text to the language text; does nothing when the dialog lacks the control. */
void SetDlgItemLangText(CWnd* dialog, int controlId, int textId);
