/*
 * Asks for the right first and picks a refusal text only after a no, where a caller's id of 0 or
 * more wins over the right's own text.
 */
#include "RequireUserRight.h"

#include "orvo/engine/CLangTable.h"
#include "orvo/engine/CurrentUser.h"
#include "orvo/engine/UserRight.h"
#include "platform/ui/ModalHook.h"

bool RequireUserRight(uint32_t right, int refusalTextId) {
    if (CurrentUser::Instance()->HasRight(right))
        return true;
    const int textId = refusalTextId >= 0 ? refusalTextId : UserRightRefusalTextId(right);
    if (textId >= 0)
        AfxMessageBox(CLangTable::Instance()->GetText(textId), MB_OK);
    return false;
}
