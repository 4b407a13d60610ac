/*
 * Declares a list box whose texts and selection live in the hosted Qt widget, while the
 * application's values stay in the class.
 */
#pragma once
/** List box over QListWidget: a pick sends LBN_SELCHANGE, a double click LBN_DBLCLK. */
#include <vector>

#include "CWnd.h"

constexpr int LB_ERR = -1;

class CListBox : public CWnd {
public:
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetText(int index, CString& text) const;
    int SetItemData(int index, uintptr_t data);
    uintptr_t GetItemData(int index) const;

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    bool DrawsItself() const override { return false; }
    /* One value per row, in row order; a new row starts with 0. */
    std::vector<uintptr_t> m_data;
};
