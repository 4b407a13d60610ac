/*
 * Toggles a row's check box on a column 1 click and records the clicked row.
 */
#include "CMyLsitCtrl.h"

BEGIN_MESSAGE_MAP(CMyLsitCtrl, CSkinListCtrl)
ON_NOTIFY_REFLECT(NM_CLICK, &CMyLsitCtrl::OnClick)
END_MESSAGE_MAP()

void CMyLsitCtrl::OnClick(NMHDR* hdr, LRESULT* result) {
    const auto* click = reinterpret_cast<NMITEMACTIVATE*>(hdr);
    if ((GetExtendedStyle() & LVS_EX_CHECKBOXES) && click->iSubItem == 1 && click->iItem >= 0)
        SetCheck(click->iItem, !GetCheck(click->iItem));
    // A click on no row stores -1.
    m_clickedRow = click->iItem;
    *result = 0;
}
