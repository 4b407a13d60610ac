/*
 * Takes over the space key and leaves other keys to the base tree.
 */
#include "CRightsTreeCtrl.h"

BEGIN_MESSAGE_MAP(CRightsTreeCtrl, CMutiTreeCtrl)
ON_WM_KEYDOWN()
END_MESSAGE_MAP()

void CRightsTreeCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key != VK_SPACE) {
        CMutiTreeCtrl::OnKeyDown(key, repeat, flags);
        return;
    }
    if (!m_checkEnabled)
        return;
    HTREEITEM item = GetSelectedItem();
    // A row with check index 0 is neither toggled nor counted as a change.
    if (item && CheckIndex(item) != 0) {
        Toggle(item);
        m_changed = TRUE;
    }
}
