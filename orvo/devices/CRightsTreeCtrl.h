#pragma once
/**
 * The user management view's rights tree: a CMutiTreeCtrl whose space key
 * toggles only while checks are enabled, and then counts as a change like a
 * mouse toggle. (The plain tree toggles on space even with checks disabled
 * and never raises its changed flag, so a disabled row could show a right
 * that is never saved, and a keyboard change alone was lost.) GUI thread.
 */
#include "orvo/controls/CMutiTreeCtrl.h"

class CRightsTreeCtrl : public CMutiTreeCtrl {
public:
    BOOL IsCheckEnabled() const { return m_checkEnabled; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
};
