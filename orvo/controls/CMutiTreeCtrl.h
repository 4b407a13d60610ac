#pragma once
/**
 * CMutiTreeCtrl (the spelling is the class's name): a tree whose items carry
 * three-state check images, the item's state-image index: 0 no check (the
 * item takes no part), 1 unchecked, 2 partly checked, 3 checked. The owner
 * supplies the state image list. Checking an item checks its subtree and
 * recomputes its ancestors; a mouse toggle (when checks are enabled) sets the
 * changed flag, the space key toggles the selected item regardless.
 * GUI thread only.
 */
#include "platform/ui/CTreeCtrl.h"

class CMutiTreeCtrl : public CTreeCtrl {
public:
    static constexpr UINT kUnchecked = 1, kPartlyChecked = 2, kChecked = 3;

    /** Whether a mouse click on a state icon toggles it (the space key always does). */
    void EnableCheck(BOOL enable) { m_checkEnabled = enable; }
    BOOL IsChanged() const { return m_changed; }
    void ResetChanged() { m_changed = FALSE; }
    /**
     * Sets the item's state; a state with a check image (0x1000 and up) also goes
     * to the subtree (withChildren) and updates the ancestors. Returns
     * SetItemState's result.
     */
    BOOL SetCheckState(HTREEITEM item, UINT state, UINT mask = TVIS_STATEIMAGEMASK,
                       BOOL withChildren = TRUE);
    /** The item's state-image index (0 to 3). */
    UINT CheckIndex(HTREEITEM item) const { return GetItemState(item, TVIS_STATEIMAGEMASK) >> 12; }

    DECLARE_MESSAGE_MAP()

protected:
    void OnLButtonDown(UINT flags, CPoint point);
    void OnKeyDown(UINT key, UINT repeat, UINT flags);
    void OnClick(NMHDR* hdr, LRESULT* result);
    void OnTreeKeyDown(NMHDR* hdr, LRESULT* result);
    /** Checked becomes unchecked, anything else checked, subtree included. */
    void Toggle(HTREEITEM item);
    void ApplyToSubtree(HTREEITEM item, UINT index);
    void UpdateAncestors(HTREEITEM item, UINT index);
    /** The index that item's siblings in one direction leave standing against index. */
    UINT SiblingVerdict(HTREEITEM item, UINT index, bool following) const;

    UINT m_hitFlags = 0;
    BOOL m_checkEnabled = TRUE;
    BOOL m_changed = FALSE;
};
