#pragma once
/**
 * Tab control drawn by the layer: one row of tabs along the top. With
 * TCS_OWNERDRAWFIXED each tab is drawn through WM_DRAWITEM (ODT_TAB) sent to
 * the parent, whose default reflects it to the control's DrawItem. A click on
 * a tab sends TCN_SELCHANGING (a non-zero answer keeps the old tab) and
 * TCN_SELCHANGE, and so do the left and right arrow keys, which move to the
 * neighbouring tab; SetCurSel sends nothing. GUI thread only.
 */
#include <vector>

#include "CWnd.h"

constexpr DWORD TCS_OWNERDRAWFIXED = 0x2000, TCS_FIXEDWIDTH = 0x0400;
constexpr UINT TCIF_TEXT = 0x1, TCIF_IMAGE = 0x2, TCIF_PARAM = 0x8;
constexpr UINT TCN_SELCHANGE = static_cast<UINT>(-551), TCN_SELCHANGING = static_cast<UINT>(-552);
constexpr UINT TCM_SETITEMSIZE = 0x1329;
constexpr UINT TCHT_NOWHERE = 1, TCHT_ONITEM = 6;

struct TCITEM {
    UINT mask = 0;
    char* pszText = nullptr; // in: the text; out: filled up to cchTextMax - 1 bytes, terminated
    int cchTextMax = 0;
    int iImage = -1;
    LPARAM lParam = 0;
};
struct TCHITTESTINFO {
    CPoint pt;
    UINT flags = 0;
};

class CTabCtrl : public CWnd {
public:
    static constexpr int kRowTop = 2;
    int InsertItem(int index, const char* text);
    int InsertItem(int index, const TCITEM* item);
    BOOL GetItem(int index, TCITEM* item) const;
    BOOL SetItem(int index, const TCITEM* item);
    BOOL DeleteItem(int index);
    BOOL DeleteAllItems();
    int GetItemCount() const { return static_cast<int>(m_items.size()); }
    int GetCurSel() const { return m_cur; }
    /** The tab with the focus: the one last chosen by mouse or keyboard (no focus of its own). */
    int GetCurFocus() const { return m_cur; }
    int SetCurSel(int index);
    BOOL GetItemRect(int index, CRect* rect) const;
    /** Fixed tab size; returns the previous one. */
    CSize SetItemSize(CSize size);
    int HitTest(TCHITTESTINFO* info) const;
    /** The display area below the tabs (bLarger FALSE) or the window for a display area (TRUE). */
    void AdjustRect(BOOL larger, CRect* rect) const;
    LRESULT DefWindowProc(UINT message, WPARAM wParam, LPARAM lParam) override;

protected:
    struct Item {
        CString text;
        LPARAM data = 0;
        int image = -1;
    };
    void DrawTabs(CDC& dc);
    /** Selects another tab as the user does: TCN_SELCHANGING (a veto keeps it), TCN_SELCHANGE. */
    void ChooseTab(int index);
    int RowHeight() const { return m_itemSize.cy > 0 ? m_itemSize.cy : 20; }
    std::vector<Item> m_items;
    int m_cur = -1;
    CSize m_itemSize;
};
