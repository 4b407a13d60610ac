#pragma once
/** The message-box shortcuts by language text id (GUI thread). */
#include "platform/ui/WinTypes.h"

/** CWarringDlg with caption text 717 "Warning", the text of textId and style; the modal result. */
int ShowMessageById(int textId, UINT style);
/** CWarringDlg with caption text 712 "Prompt", OK only; the modal result. */
int ShowPromptById(int textId);
