#pragma once
/**
 * CMyLsitCtrl: the program's report list (the spelling is the class's name).
 * Looks and scrolling: CSkinListCtrl. A click on the check box column (column
 * 1, with LVS_EX_CHECKBOXES) toggles the row's box, and every click reported
 * by the list leaves its row in m_clickedRow, which owners read. GUI thread only.
 */
#include "CSkinListCtrl.h"

class CMyLsitCtrl : public CSkinListCtrl {
public:
    /** The item of the last click the list reported; -1 before the first. */
    int m_clickedRow = -1;

    DECLARE_MESSAGE_MAP()

protected:
    void OnClick(NMHDR* hdr, LRESULT* result);
};
