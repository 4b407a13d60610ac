#pragma once
/**
 * Combo box over QComboBox: CBS_DROPDOWNLIST (a list to pick from) or
 * CBS_DROPDOWN (an editable field with a list). A pick by the operator sends
 * CBN_SELCHANGE; SetCurSel and SelectString send nothing. GUI thread only.
 *
 * The window text of a CBS_DROPDOWN box is the text of its field: SetWindowText
 * puts it there, GetWindowText reads what the operator typed or picked, and a
 * change typed by the operator sends CBN_EDITCHANGE. Adding items leaves the
 * field and the selection of such a box as they were.
 */
#include <vector>

#include "CWnd.h"

constexpr int CB_ERR = -1;
constexpr UINT CB_LIMITTEXT = 0x0141, CB_GETCURSEL = 0x0147, CB_SETCURSEL = 0x014E;

class CComboBox : public CWnd {
public:
    int AddString(const char* text);
    int InsertString(int index, const char* text);
    int DeleteString(UINT index);
    void ResetContent();
    int GetCount() const;
    int GetCurSel() const;
    int SetCurSel(int index);
    void GetLBText(int index, CString& text) const;
    int SetItemData(int index, uintptr_t data);
    uintptr_t GetItemData(int index) const;
    /** The first item after start (-1: from the top) whose text is text, any letter case,
     *  wrapping round; CB_ERR when none is. */
    int FindStringExact(int start, const char* text) const;
    /** The same for the first item whose text begins with prefix. */
    int FindString(int start, const char* prefix) const;
    /** Selects FindString(start, prefix) and returns it; CB_ERR keeps the selection. */
    int SelectString(int start, const char* prefix);
    /** At most max characters typed or pasted into the field of a CBS_DROPDOWN box (0: no
     *  limit); SetWindowText keeps a longer text whole, as on Windows. */
    BOOL LimitText(int max);
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;
    void SyncWidget() override;
    /** Height of the closed box; a template's height is that of the open list. */
    static constexpr int kClosedHeight = 21;

protected:
    QWidget* CreateQtWidget(QWidget* parent) override;
    void CreateChildParts() override;
    bool DrawsItself() const override { return false; }
    int FindFrom(int start, const char* text, bool whole) const;
    bool IsEditable() const { return (m_style & 0x3) == CBS_DROPDOWN; }
    void OnFieldChanged(const QString& text);
    int m_limit = 0;
    bool m_fieldTyped = false; // the coming change of the field is the operator's
    std::vector<uintptr_t> m_data;
    int m_openHeight = 0;
};
