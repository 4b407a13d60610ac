#include "CMutiTreeCtrl.h"

BEGIN_MESSAGE_MAP(CMutiTreeCtrl, CTreeCtrl)
ON_WM_LBUTTONDOWN()
ON_WM_KEYDOWN()
ON_NOTIFY_REFLECT(NM_CLICK, &CMutiTreeCtrl::OnClick)
ON_NOTIFY_REFLECT(TVN_KEYDOWN, &CMutiTreeCtrl::OnTreeKeyDown)
END_MESSAGE_MAP()

BOOL CMutiTreeCtrl::SetCheckState(HTREEITEM item, UINT state, UINT mask, BOOL withChildren) {
    const BOOL result = SetItemState(item, state, mask);
    if (!item || state < INDEXTOSTATEIMAGEMASK(1))
        return result;
    const UINT index = state >> 12;
    if (withChildren)
        ApplyToSubtree(item, index);
    UpdateAncestors(item, index);
    return result;
}

void CMutiTreeCtrl::ApplyToSubtree(HTREEITEM item, UINT index) {
    bool first = true;
    for (HTREEITEM child = GetChildItem(item); child; child = GetNextSiblingItem(child)) {
        // The first child always takes the state, the others only when they take part.
        if (first || CheckIndex(child) != 0)
            SetItemState(child, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
        first = false;
        ApplyToSubtree(child, index);
    }
}

UINT CMutiTreeCtrl::SiblingVerdict(HTREEITEM item, UINT index, bool following) const {
    // Siblings without a check image neither stop the walk nor decide its result: a
    // trailing one must not hide an unchecked sibling before the item.
    UINT verdict = index;
    for (HTREEITEM s = following ? GetNextSiblingItem(item) : GetPrevSiblingItem(item); s;
         s = following ? GetNextSiblingItem(s) : GetPrevSiblingItem(s)) {
        const UINT other = CheckIndex(s);
        if (other == 0)
            continue;
        verdict = other;
        if (other != index)
            break;
    }
    return verdict;
}

void CMutiTreeCtrl::UpdateAncestors(HTREEITEM item, UINT index) {
    for (HTREEITEM at = item; at;) {
        UINT verdict = SiblingVerdict(at, index, true);
        if (verdict == index)
            verdict = SiblingVerdict(at, index, false);
        HTREEITEM parent = GetParentItem(at);
        if (verdict != index) {
            // Mixed siblings: every ancestor that takes part is partly checked.
            for (HTREEITEM p = parent; p; p = GetParentItem(p))
                if (CheckIndex(p) != 0)
                    SetItemState(p, INDEXTOSTATEIMAGEMASK(kPartlyChecked), TVIS_STATEIMAGEMASK);
            return;
        }
        if (parent && CheckIndex(parent) != 0)
            SetItemState(parent, INDEXTOSTATEIMAGEMASK(index), TVIS_STATEIMAGEMASK);
        at = parent;
    }
}

void CMutiTreeCtrl::Toggle(HTREEITEM item) {
    SetCheckState(item, INDEXTOSTATEIMAGEMASK(CheckIndex(item) == kChecked ? kUnchecked : kChecked),
                  TVIS_STATEIMAGEMASK, TRUE);
}

void CMutiTreeCtrl::OnLButtonDown(UINT flags, CPoint point) {
    HTREEITEM item = HitTest(point, &m_hitFlags);
    if (item && (m_hitFlags & TVHT_ONITEMSTATEICON) && m_checkEnabled) {
        Toggle(item);
        m_changed = TRUE;
    }
    CTreeCtrl::OnLButtonDown(flags, point);
}

void CMutiTreeCtrl::OnClick(NMHDR*, LRESULT* result) {
    // A press on a state icon was handled above: the tree must not toggle it again.
    *result = (m_hitFlags & TVHT_ONITEMSTATEICON) ? 1 : 0;
}

void CMutiTreeCtrl::OnKeyDown(UINT key, UINT repeat, UINT flags) {
    if (key != VK_SPACE) {
        CTreeCtrl::OnKeyDown(key, repeat, flags);
        return;
    }
    HTREEITEM item = GetSelectedItem();
    if (item && CheckIndex(item) != 0)
        Toggle(item);
}

void CMutiTreeCtrl::OnTreeKeyDown(NMHDR*, LRESULT* result) {
    *result = 0;
}
